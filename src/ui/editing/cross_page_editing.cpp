/*
 * Creates the editing helpers that work across buttons and pages, and hands back the clipboard so
 * that callers can extend its menu.
 */
#include "editing/cross_page_editing.h"
#include "editing/button_clipboard.h"
#include "panels/button_pages.h"
#include "editing/cross_page_drag.h"
#include "editing/page_menu.h"
#include "editing/part_file_menu.h"

#include <QTabBar>

namespace bq {

ButtonClipboard &installCrossPageEditing(Document &document, Selection &selection, ButtonPages &pages, QTabWidget &notebook,
                             QWidget &buttonsTab, QWidget &window)
{
    // Owned by the window and the pages.
    auto *buttons = new ButtonClipboard(document, selection, pages, notebook, buttonsTab, window);
    auto *pageMenu = new PageMenu(document, selection, *pages.tabBar(), notebook, buttonsTab, window);
    // Comes after the clipboard and the page menu, since it takes both and connects to the signals
    // they send for each menu.
    new PartFileMenu(document, selection, *pageMenu, *buttons, window);
    new CrossPageDrag(pages, selection);
    return *buttons;
}

} // namespace bq
