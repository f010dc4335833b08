#pragma once
// Whole pages: the menu of a page tab (Copy page, Paste page, Swap with) and
// Ctrl+PageUp / Ctrl+PageDown to step through the page tabs.
#include "model/page_edits.h"

#include <QObject>
#include <functional>
#include <optional>

class QMenu;
class QTabBar;
class QTabWidget;
class QWidget;

namespace bq {

class Document;
class Selection;

class PageMenu : public QObject {
    Q_OBJECT
public:
    // `pageTabs` are the page tabs, on the tab `buttonsTab` of `notebook`.
    PageMenu(Document &document, Selection &selection, QTabBar &pageTabs, QTabWidget &notebook, QWidget &buttonsTab,
             QWidget &window);

    // The page the clipboard holds, when it holds one of ours.
    static std::optional<PageContent> held();

    void copyPage(int page);
    // Its six buttons, name and colour; nothing is renumbered.
    void pastePage(int page);
    // Asks once when references would point elsewhere: update them, leave
    // them, or cancel the swap.
    void swapWith(int page, int other);

    // The menu of page tab `page`, opened at `globalPosition`.
    QMenu *showMenu(int page, const QPoint &globalPosition);
    // One page tab on (+1) or back (-1), round the ends; the Buttons tab shows.
    void stepPage(int step);

signals:
    // The menu is filled and about to open: others may add their entries.
    void menuBuilt(QMenu *menu, int page);

private:
    void changePages(const QString &label, const std::function<void(Model &)> &change);

    Document &document;
    Selection &selection;
    QTabWidget &notebook;
    QWidget &buttonsTab;
    QWidget &window;
};

} // namespace bq
