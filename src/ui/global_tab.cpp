/*
 * Ties the tab object's life to its frame by parenting it there.
 */
#include "global_tab.h"
#include "main_window.h"

#include <QFrame>

namespace bq {

GlobalTab::GlobalTab(MainWindow &window, QFrame *frame_tab_global) : QObject(frame_tab_global), w(window) {}

void GlobalTab::showModel() {}

} // namespace bq
