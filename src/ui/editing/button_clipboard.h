#pragma once
// Copy and paste of buttons through the system clipboard, on any page: the
// keys act on the selected button, the footswitch menu on the button clicked.
// A copy carries our private format (another editor window pastes it) and
// readable text; whatever else the clipboard holds is never pasted.
#include "model/page_edits.h"

#include <QObject>
#include <functional>
#include <optional>

class QMenu;
class QTabWidget;
class QWidget;

namespace bq {

class ButtonPages;
class Document;
class Selection;

class ButtonClipboard : public QObject {
    Q_OBJECT
public:
    // The keys work while `buttonsTab` is the tab of `notebook` in view.
    ButtonClipboard(Document &document, Selection &selection, ButtonPages &pages, QTabWidget &notebook,
                    QWidget &buttonsTab, QWidget &window);

    // The button the clipboard holds, when it holds one of ours.
    static std::optional<IA> held();

    void copy(int entry);
    // Pastes onto `entry` as one step and selects it, as a drop does;
    // nothing happens when the clipboard holds no button.
    void paste(int entry, CopyKind kind);
    void clear(int entry);
    // What a drag without modifiers does, from the menu: the two buttons
    // change places, on one page or across pages.
    void swap(int entry, int other);

    // The menu of footswitch `entry`, opened at `globalPosition`.
    QMenu *showMenu(int entry, const QPoint &globalPosition);

    // Who a clipboard key belongs to, with `focus` holding the focus.
    bool keyBelongsToButtons(const QKeySequence &pressed, QWidget *focus) const;

signals:
    // The menu is filled and about to open: others may add their entries.
    void menuBuilt(QMenu *menu, int entry);

private:
    void installKeys();
    void addSwapMenu(QMenu *menu, int entry);
    void changeButton(int entry, const QString &label, const std::function<void(IA &)> &change);

    Document &document;
    Selection &selection;
    QTabWidget &notebook;
    QWidget &buttonsTab;
    QWidget &window;
};

} // namespace bq
