#include "editing/cross_page_editing.h"
#include "editing/button_clipboard.h"
#include "panels/button_pages.h"
#include "editing/cross_page_drag.h"
#include "editing/page_menu.h"

#include <QTabBar>

namespace bq {

void installCrossPageEditing(Document &document, Selection &selection, ButtonPages &pages, QTabWidget &notebook,
                             QWidget &buttonsTab, QWidget &window)
{
    // Owned by the window and the pages.
    new ButtonClipboard(document, selection, pages, notebook, buttonsTab, window);
    new PageMenu(document, selection, *pages.tabBar(), notebook, buttonsTab, window);
    new CrossPageDrag(pages, selection);
}

} // namespace bq
