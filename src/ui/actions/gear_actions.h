#pragma once
// The gear's names in the window: Gear… (Ctrl+G, and from the info panel's,
// the footswitches' and the command rows' menus), and on a command row's menu "Name this…" (an own name for the
// number the row sends) and "Pick by name…" (the numbers from a control of
// the channel's device, as one undo step).
#include "model/model.h"

#include <QObject>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace bq {

class ButtonClipboard;
class Document;
class ExpInputTab;
class GearNames;
class NormalPressPanel;

class GearActions : public QObject {
    Q_OBJECT
public:
    GearActions(Document &document, GearNames &gear, NormalPressPanel &normalPress, QWidget &window);
    // The Pedrin rows, built after the first paint.
    void attach(ExpInputTab &expInput);
    // The Gear… entry in `panel`'s context menu.
    void addToMenuOf(QWidget &panel);
    // The Gear… entry at the end of every footswitch's menu.
    void addToMenusOf(ButtonClipboard &buttons);

    void showGear();

    // A command row's menu for `cmd`; `take` puts picked numbers into the row.
    using Take = std::function<void(int number, std::optional<int> value)>;
    QMenu *showRowMenu(const QPoint &at, const Cmd &cmd, bool pedrin, const Take &take);
    void nameThis(const Cmd &cmd, bool pedrin);
    void pickByName(const Cmd &cmd, bool pedrin, const Take &take);

private:
    QAction *gearEntry(QObject *parent);

    Document &document;
    GearNames &gear;
    QWidget &window;
};

} // namespace bq
