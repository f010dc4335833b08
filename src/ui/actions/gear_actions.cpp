/*
 * Puts the gear names within the window's reach: a shortcut and menu entries that open the gear
 * dialog, and a context menu for each command row. A row's menu turns the row's command into a
 * gear target (channel, kind, number) and offers to name that number or to pick another by name.
 * Names are stored through the shared GearNames, while picked numbers go back through a callback
 * from the row's panel, so the panel makes the edit. The constructor wires the normal-press rows;
 * the ExpInputTab's rows respond once attach() has been called.
 */
#include "actions/gear_actions.h"
#include "actions/gear_dialog.h"
#include "actions/gear_pick_dialog.h"
#include "actions/own_name_dialog.h"
#include "document/document.h"
#include "editing/button_clipboard.h"
#include "document/gear_names.h"
#include "gear/command_gear_words.h"
#include "model/catalogue.h"
#include "panels/exp_input_tab.h"
#include "panels/normal_press_panel.h"
#include "widgets/dialogs.h"
#include "widgets/window_shortcut.h"

#include <QAction>
#include <QMenu>

namespace bq {

namespace {

const QKeySequence gearKey(Qt::CTRL | Qt::Key_G);

// The row's own first field holds the number the gear names: not so for
// Scene/Snapshot, whose CC is a global option.
bool numberInFirstField(int type) { return type != TYPE_SCENES; }

} // namespace

GearActions::GearActions(Document &document, GearNames &gear, NormalPressPanel &normalPress, QWidget &window)
    : QObject(&window), document(document), gear(gear), window(window)
{
    QShortcut *shortcut = onWindowKey(window, {gearKey}, this, [this] { showGear(); });
    shortcut->setObjectName(QStringLiteral("shortcut_gear"));
    connect(&gear, &GearNames::storageProblem, this,
            [this](const QString &why) { dialogs::error(&this->window, why); });
    connect(&normalPress, &NormalPressPanel::commandMenuRequested, this,
            [this, &normalPress](int row, const QPoint &at) {
                // The command is read when the menu is requested, but the numbers go back to
                // whichever row has this index when the pick is made.
                showRowMenu(at, normalPress.rowCommand(row), false,
                            [&normalPress, row](int number, std::optional<int> value) {
                                normalPress.takeNumbers(row, number, value);
                            });
            });
}

void GearActions::attach(ExpInputTab &expInput)
{
    connect(&expInput, &ExpInputTab::commandMenuRequested, this, [this, &expInput](int n, const QPoint &at) {
        showRowMenu(at, expInput.pedrinCommand(n), true,
                    [&expInput, n](int number, std::optional<int> value) { expInput.takeNumbers(n, number, value); });
    });
}

QAction *GearActions::gearEntry(QObject *parent)
{
    // Qt shows the text after the tab in the menu's shortcut column. The action gets no shortcut
    // of its own, so the key belongs to the window shortcut alone and does not become ambiguous
    // with every entry built here.
    auto *action = new QAction(QStringLiteral("Gear…\t%1").arg(gearKey.toString(QKeySequence::NativeText)), parent);
    action->setObjectName(QStringLiteral("action_gear"));
    connect(action, &QAction::triggered, this, &GearActions::showGear);
    return action;
}

void GearActions::addToMenuOf(QWidget &panel)
{
    panel.setContextMenuPolicy(Qt::ActionsContextMenu);
    panel.addAction(gearEntry(&panel));
}

void GearActions::addToMenusOf(ButtonClipboard &buttons)
{
    connect(&buttons, &ButtonClipboard::menuBuilt, this, [this](QMenu *menu) {
        menu->addSeparator();
        // The menu owns its entry, so a freshly built menu gets a new one and takes it along when
        // it is deleted.
        menu->addAction(gearEntry(menu));
    });
}

void GearActions::showGear()
{
    GearDialog dialog(gear, &window);
    dialog.exec();
}

QMenu *GearActions::showRowMenu(const QPoint &at, const Cmd &cmd, bool pedrin, const Take &take)
{
    const GearTarget target = commandGearTarget(cmd, document.model.settings, pedrin);
    auto *menu = new QMenu(&window);
    menu->setObjectName(QStringLiteral("menu_command"));
    // popup() returns at once, so the menu lives on the heap and deletes itself on closing; the
    // returned pointer is good only until then. For the same reason the lambdas below copy cmd and
    // take instead of referring to them.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *name = menu->addAction(QStringLiteral("Name this…"));
    name->setObjectName(QStringLiteral("action_name_this"));
    name->setEnabled(target.named);
    connect(name, &QAction::triggered, this, [this, cmd, pedrin] { nameThis(cmd, pedrin); });
    QAction *pick = menu->addAction(QStringLiteral("Pick by name…"));
    pick->setObjectName(QStringLiteral("action_pick_by_name"));
    pick->setEnabled(target.named && numberInFirstField(cmd.type));
    connect(pick, &QAction::triggered, this, [this, cmd, pedrin, take] { pickByName(cmd, pedrin, take); });
    menu->addSeparator();
    menu->addAction(gearEntry(menu));
    menu->popup(at);
    return menu;
}

void GearActions::nameThis(const Cmd &cmd, bool pedrin)
{
    // Worked out anew, as this can be called without the menu and its disabled entry.
    const GearTarget target = commandGearTarget(cmd, document.model.settings, pedrin);
    if (!target.named)
        return;
    GearOwnName start;
    start.channel = target.channel;
    start.kind = target.kind;
    start.number = target.number;
    start.text = gear.library().ownName(target.channel, target.kind, target.number);
    const std::optional<GearOwnName> n = askOwnName(&window, start);
    if (n)
        gear.setOwnName(n->channel, n->kind, n->number, n->text);
}

void GearActions::pickByName(const Cmd &cmd, bool pedrin, const Take &take)
{
    const GearTarget target = commandGearTarget(cmd, document.model.settings, pedrin);
    if (!target.named || !numberInFirstField(cmd.type))
        return;
    const bool withValues = cmd.type == TYPE_CCVALUE;
    // Qualified with bq:: because the member of the same name hides the free function. Only a
    // TYPE_CCVALUE row has values offered; other types hand nullopt to take.
    const std::optional<GearPick> pick = bq::pickByName(&window, gear.library(), target.channel, target.kind, withValues);
    if (pick)
        take(pick->number, withValues ? pick->value : std::nullopt);
}

} // namespace bq
