/*
 * Copies, pastes, clears and swaps buttons of the model, driven by window keys or by the
 * footswitch menu. Paste and clear go through changeButton(), and swap() follows the same course
 * for two entries: commit pending edits, change the model, redraw, select, record one step. The
 * clipboard is read afresh each time, so no copied button is kept here. One key test serves both
 * the event filter and the shortcut handlers, which keeps them agreed on whether a text field or a
 * button gets the key.
 */
#include "editing/button_clipboard.h"
#include "widgets/window_shortcut.h"
#include "panels/button_pages.h"
#include "editing/clipboard_payload.h"
#include "widgets/drag.h"
#include "document/document.h"
#include "document/selection.h"
#include "formats/clipboard_format.h"

#include <QWidget>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>

namespace bq {

namespace {

const QKeySequence copyKey(Qt::CTRL | Qt::Key_C);
const QKeySequence pasteKey(Qt::CTRL | Qt::Key_V);
const QKeySequence pasteColourKey(Qt::CTRL | Qt::SHIFT | Qt::Key_V);

// The text line a focused widget edits, if it is a text field.
QLineEdit *textField(QWidget *focus)
{
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        return line;
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(focus))
        return spin->findChild<QLineEdit *>();
    // A combo box that is not editable has no line edit, so null comes back and it counts as no
    // text field.
    if (auto *combo = qobject_cast<QComboBox *>(focus))
        return combo->lineEdit();
    return nullptr;
}

// Keeps text fields from claiming the keys that belong to the buttons.
class ClipboardKeyFilter : public QObject {
public:
    ClipboardKeyFilter(const ButtonClipboard &clipboard, QWidget &window)
        : QObject(&window), clipboard(clipboard), window(&window)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // The filter is installed on the application, so events of other windows arrive here too
        // and must pass untouched.
        if (widget->window() != window)
            return false;
        const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
        if (pressed != copyKey && pressed != pasteKey && pressed != pasteColourKey)
            return false;
        // Left unaccepted, the event lets the window's shortcut run.
        return clipboard.keyBelongsToButtons(pressed, widget);
    }

private:
    const ButtonClipboard &clipboard;
    QWidget *window;
};

QString withKey(const char *text, const QKeySequence &key)
{
    // A menu shows the part after the tab in its shortcut column. The action itself gets no
    // shortcut, so it does not compete with the window's keys for the same sequence.
    return QStringLiteral("%1\t%2").arg(QLatin1String(text), key.toString(QKeySequence::NativeText));
}

} // namespace

ButtonClipboard::ButtonClipboard(Document &document, Selection &selection, ButtonPages &pages,
                                 QTabWidget &notebook, QWidget &buttonsTab, QWidget &window)
    : QObject(&window), document(document), selection(selection), notebook(notebook), buttonsTab(buttonsTab),
      window(window)
{
    installKeys();
    for (FootswitchButton *button : pages.button_knop)
        connect(button, &FootswitchButton::menuRequested, this,
                [this](int entry, QPoint at) { showMenu(entry, at); });
}

// Away from the Buttons tab, the keys belong to the fields. On it, a text
// field keeps Ctrl+C while it has text selected and Ctrl+V while the clipboard
// holds no button; otherwise (and always for Ctrl+Shift+V) the keys act on
// buttons.
bool ButtonClipboard::keyBelongsToButtons(const QKeySequence &pressed, QWidget *focus) const
{
    if (notebook.currentWidget() != &buttonsTab)
        return false;
    // With no focus widget this is null, as for a widget that is not a text field, and the keys
    // act on buttons.
    QLineEdit *field = textField(focus);
    if (pressed == copyKey)
        return !field || !field->hasSelectedText();
    if (pressed == pasteKey)
        return !field || held().has_value();
    return pressed == pasteColourKey;
}

void ButtonClipboard::installKeys()
{
    const auto key = [this](const QKeySequence &sequence, auto action) {
        onWindowKey(window, {sequence}, this, [this, sequence, action] {
            // Asked again here, because the shortcut also fires when the filter left the key alone
            // and the focused widget did not claim it, for instance on another tab.
            if (keyBelongsToButtons(sequence, QApplication::focusWidget()))
                action(selection.button());
        });
    };
    key(copyKey, [this](int entry) { copy(entry); });
    key(pasteKey, [this](int entry) { paste(entry, CopyKind::Full); });
    key(pasteColourKey, [this](int entry) { paste(entry, CopyKind::ColourOnly); });
    qApp->installEventFilter(new ClipboardKeyFilter(*this, window));
}

std::optional<IA> ButtonClipboard::held()
{
    const std::optional<QByteArray> payload = clipboardPayload(BUTTON_MIME_TYPE);
    if (!payload)
        return std::nullopt;
    return buttonFromPayload(*payload);
}

void ButtonClipboard::copy(int entry)
{
    // Typed values belong to the shown button: they are part of the copy.
    document.commitPending();
    const IA &button = document.model.ias[entry];
    putOnClipboard(BUTTON_MIME_TYPE, buttonPayload(button), buttonText(button, entry));
}

void ButtonClipboard::paste(int entry, CopyKind kind)
{
    const std::optional<IA> source = held();
    // Returning before changeButton() leaves the selection and the history as they were.
    if (!source)
        return;
    const QString label = kind == CopyKind::Full ? tr("Paste onto IA %1") : tr("Paste colour onto IA %1");
    changeButton(entry, label.arg(entry + 1), [&](IA &target) { copyButton(target, *source, kind); });
}

void ButtonClipboard::clear(int entry)
{
    changeButton(entry, tr("Clear IA %1").arg(entry + 1), [](IA &target) { target = clearedButton(); });
}

void ButtonClipboard::changeButton(int entry, const QString &label, const std::function<void(IA &)> &change)
{
    // Pending edits are committed first so that the change is applied on top of them; the step is
    // recorded last, once the model has changed.
    document.commitPending();
    change(document.model.ias[entry]);
    document.showEntry(entry);
    // The changed button becomes the selected one, as after a drop.
    selection.select(entry);
    document.recordStep(label);
}

void ButtonClipboard::swap(int entry, int other)
{
    // Ends before the commit, so swapping a button with itself records no step.
    if (entry == other)
        return;
    document.commitPending();
    std::swap(document.model.ias[entry], document.model.ias[other]);
    document.showEntry(entry);
    document.showEntry(other);
    // As after a drop, the button that moved is selected when it stays in view.
    selection.select(entry / 6 == other / 6 ? other : entry);
    document.recordStep(tr("Swap IA %1 with IA %2").arg(entry + 1).arg(other + 1));
}

void ButtonClipboard::addSwapMenu(QMenu *menu, int entry)
{
    QMenu *swapMenu = menu->addMenu(QStringLiteral("Swap with"));
    swapMenu->setObjectName(QStringLiteral("menu_swap_button"));
    for (int page = 0; page < PAGES; ++page) {
        QMenu *pageMenu = swapMenu->addMenu(QStringLiteral("Page %1").arg(page + 1));
        // Six entries per page: page 1 covers 6 to 11, and other % 6 + 1 numbers them 1 to 6.
        for (int other = 6 * page; other < 6 * page + 6; ++other) {
            // Collapses whitespace, so a name of blanks counts as empty and a line break cannot
            // split the menu text.
            const QString name = document.model.ias[other].name.simplified();
            QAction *a = pageMenu->addAction(name.isEmpty() ? QStringLiteral("Switch %1").arg(other % 6 + 1)
                                                            : QStringLiteral("Switch %1, %2").arg(other % 6 + 1).arg(name));
            a->setObjectName(QStringLiteral("action_swap_button_%1").arg(other));
            // The button's own line stays in the list, greyed out, so its page still shows six
            // switches.
            a->setEnabled(other != entry);
            connect(a, &QAction::triggered, this, [this, entry, other] { swap(entry, other); });
        }
    }
}

QMenu *ButtonClipboard::showMenu(int entry, const QPoint &globalPosition)
{
    auto *menu = new QMenu(&window);
    menu->setObjectName(QStringLiteral("menu_button"));
    // popup() returns at once, so the menu frees itself on closing; a caller may use the returned
    // pointer only until then.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Only decides what is greyed out; paste() reads the clipboard again when chosen, in case it
    // changed meanwhile.
    const bool canPaste = held().has_value();
    const auto add = [&](const char *name, const QString &text, bool enabled, auto action) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, [this, entry, action] { action(entry); });
    };
    add("action_copy", withKey("Copy", copyKey), true, [this](int e) { copy(e); });
    add("action_paste", withKey("Paste", pasteKey), canPaste, [this](int e) { paste(e, CopyKind::Full); });
    add("action_paste_colour", withKey("Paste colour only", pasteColourKey), canPaste,
        [this](int e) { paste(e, CopyKind::ColourOnly); });
    addSwapMenu(menu, entry);
    menu->addSeparator();
    add("action_clear", QStringLiteral("Clear"), true, [this](int e) { clear(e); });
    // Sent before popup() so that added entries are there when the menu is sized and placed.
    emit menuBuilt(menu, entry);
    menu->popup(globalPosition);
    return menu;
}

} // namespace bq
