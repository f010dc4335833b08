/*
 * Attaches the button clipboard, the page menu and the cross-page drag to one window, each built
 * from that window alone.
 */
#include "cross_page_editing.h"
#include "button_clipboard.h"
#include "cross_page_drag.h"
#include "main_window.h"
#include "page_menu.h"

namespace bq {

void installCrossPageEditing(MainWindow &window)
{
    // Owned by the window.
    new ButtonClipboard(window);
    new PageMenu(window);
    new CrossPageDrag(window);
}

} // namespace bq
