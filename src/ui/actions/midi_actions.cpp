/*
 * Opens the MIDI window from a key or a menu entry and fills its try fields from the command row
 * last worked in. Focus changes run through focusMoved(), which stores the number of the row
 * holding the focused widget; tryRow() turns that row's command into a target for the window. The
 * row is stored even while there is no window, so showMidi() can fill the fields at the first
 * opening.
 */
#include "actions/midi_actions.h"
#include "actions/midi_window.h"
#include "document/document.h"
#include "gear/command_gear_words.h"
#include "panels/normal_press_panel.h"
#include "widgets/command_row.h"
#include "widgets/number_field.h"
#include "widgets/window_shortcut.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>

namespace bq {

namespace {

const QKeySequence midiKey(Qt::CTRL | Qt::Key_M);

} // namespace

MidiActions::MidiActions(Document &document, Selection &selection, GearNames &gear, NormalPressPanel &normalPress,
                         std::function<void()> showButtons, QWidget &window)
    : QObject(&window), document(document), selection(selection), gear(gear), normalPress(normalPress),
      showButtons(std::move(showButtons)), window(window)
{
    QShortcut *shortcut = onWindowKey(window, {midiKey}, this, [this] { showMidi(); });
    shortcut->setObjectName(QStringLiteral("shortcut_midi"));
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusMoved(now); });
}

void MidiActions::addToMenuOf(QWidget &panel)
{
    auto *action = new QAction(QStringLiteral("MIDI…\t%1").arg(midiKey.toString(QKeySequence::NativeText)), &panel);
    action->setObjectName(QStringLiteral("action_midi"));
    connect(action, &QAction::triggered, this, &MidiActions::showMidi);
    panel.setContextMenuPolicy(Qt::ActionsContextMenu);
    panel.addAction(action);
}

MidiWindow *MidiActions::midiWindow() const { return m_window.data(); }

void MidiActions::showMidi()
{
    const bool first = !m_window;
    if (first) {
        m_window = new MidiWindow(document, selection, gear, showButtons, &window);
        m_window->placeBeside(window);
    }
    // Reads the row's command again, as it may have been edited since the row got the focus.
    tryRow();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    if (first)
        m_window->inputList->setFocus(Qt::OtherFocusReason);
}

void MidiActions::focusMoved(QWidget *now)
{
    // Focus leaving the application or going to another window, the MIDI window included, keeps
    // the remembered row.
    if (!now || now->window() != &window)
        return;
    for (std::size_t r = 0; r < normalPress.rows.size(); ++r) {
        const CommandRow *cr = normalPress.rows[r];
        // isAncestorOf() is false for the widget itself, so a field and its inner widgets, such as
        // a spin box's line edit, are tested separately.
        if (cr && (now == cr->commandList || (cr->field1 && cr->field1->isAncestorOf(now)) || now == cr->field1 ||
                   (cr->field2 && cr->field2->isAncestorOf(now)) || now == cr->field2)) {
            row = int(r);
            tryRow();
            return;
        }
    }
}

void MidiActions::tryRow()
{
    if (!m_window || row < 0)
        return;
    const GearTarget target = commandGearTarget(normalPress.rowCommand(row), document.model.settings);
    m_window->tryTarget(target);
}

} // namespace bq
