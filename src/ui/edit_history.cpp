// Undo and redo of the settings, the window's keys for them and for files,
// and the modified mark in the title.
#include "button_pages.h"
#include "exp_input_tab.h"
#include "global_tab.h"
#include "main_window.h"
#include "normal_press_panel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>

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

QShortcut *shortcut(MainWindow *w, const QList<QKeySequence> &keys, void (MainWindow::*action)())
{
    auto *s = new QShortcut(w);
    s->setKeys(keys);
    s->setContext(Qt::WindowShortcut);
    QObject::connect(s, &QShortcut::activated, w, action);
    return s;
}

} // namespace

void MainWindow::installShortcuts()
{
    shortcut(this, QKeySequence::keyBindings(QKeySequence::Undo), &MainWindow::undo);
    shortcut(this, redoKeys(), &MainWindow::redo);
    shortcut(this, {QKeySequence(Qt::CTRL | Qt::Key_O)}, &MainWindow::press_load_from_computer);
    shortcut(this, {QKeySequence(Qt::CTRL | Qt::Key_S)}, &MainWindow::press_save_to_computer);
    qApp->installEventFilter(new HistoryKeyFilter(this));
}

void MainWindow::commitPending()
{
    normalPress->commitTyped();
    document.recordStep(tr("Edit"));
}

void MainWindow::undo()
{
    commitPending();
    document.undoStack().undo();
}

void MainWindow::redo()
{
    commitPending();
    document.undoStack().redo();
}

void MainWindow::showRestoredModel()
{
    pages->showModel();
    model.blocksavecurrentsettings = true;
    normalPress->press_button(model.knop);
    model.blocksavecurrentsettings = false;
    showSideTabs();
}

void MainWindow::showModified(bool modified) { setWindowModified(modified); }

} // namespace bq
