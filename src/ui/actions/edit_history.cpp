#include "actions/edit_history.h"
#include "widgets/window_shortcut.h"
#include "document/document.h"

#include <QApplication>
#include <QKeyEvent>
#include <QUndoStack>
#include <QWidget>

namespace bq {

namespace {

QList<QKeySequence> redoKeys()
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence &extra : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)})
        if (!keys.contains(extra))
            keys.append(extra);
    return keys;
}

bool isHistoryKey(QKeyEvent *key)
{
    const QKeySequence pressed(key->keyCombination());
    return key->matches(QKeySequence::Undo) || redoKeys().contains(pressed);
}

// Text fields keep their own undo of typing; in this window the keys undo
// settings instead, so a field must not claim them.
class HistoryKeyFilter : public QObject {
public:
    HistoryKeyFilter(QWidget *window) : QObject(window), window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
            return false;
        if (static_cast<QWidget *>(watched)->window() != window)
            return false;
        // Left unaccepted, the event lets the window's shortcut run.
        return isHistoryKey(static_cast<QKeyEvent *>(event));
    }

private:
    QWidget *window;
};

} // namespace

EditHistory::EditHistory(Document &document, QWidget &window) : QObject(&window), document(document), window(window)
{
    onWindowKey(window, QKeySequence::keyBindings(QKeySequence::Undo), this, &EditHistory::undo);
    onWindowKey(window, redoKeys(), this, &EditHistory::redo);
    qApp->installEventFilter(new HistoryKeyFilter(&window));
    connect(&document, &Document::modifiedChanged, &window, &QWidget::setWindowModified);
}

void EditHistory::undo()
{
    document.commitPending();
    const QString step = document.undoStack().undoText();
    if (!document.undoStack().canUndo())
        return announce(tr("Nothing to undo"));
    document.undoStack().undo();
    announce(tr("Undone: %1").arg(step));
}

void EditHistory::redo()
{
    document.commitPending();
    const QString step = document.undoStack().redoText();
    if (!document.undoStack().canRedo())
        return announce(tr("Nothing to redo"));
    document.undoStack().redo();
    announce(tr("Redone: %1").arg(step));
}

void EditHistory::announce(const QString &text)
{
    // Set anew even when equal, so a second undo of the same kind is told too.
    window.setAccessibleDescription(QString());
    window.setAccessibleDescription(text);
}

} // namespace bq
