/*
 * Builds a tab widget inside the given frame, placed by the window's platform geometry, with six
 * blank pages titled "Page 1" to "Page 6".
 */
#include "button_pages.h"
#include "main_window.h"

#include <QFrame>

namespace bq {

ButtonPages::ButtonPages(MainWindow &window, QFrame *frame_tab_buttons) : QTabWidget(frame_tab_buttons), w(window)
{
    setObjectName(QStringLiteral("page_notebook"));
    setGeometry(w.platform.pageNotebook);
    for (int p = 0; p < 6; ++p)
        addTab(new QWidget, QStringLiteral("Page %1      ").arg(p + 1));
}

void ButtonPages::showEntry(int) {}
void ButtonPages::showModel() {}

} // namespace bq
