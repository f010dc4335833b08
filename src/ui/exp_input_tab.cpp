/*
 * Makes the tab object a child of its frame, which deletes it.
 */
#include "exp_input_tab.h"
#include "main_window.h"

#include <QFrame>

namespace bq {

ExpInputTab::ExpInputTab(MainWindow &window, QFrame *frame_tab_expinput) : QObject(frame_tab_expinput), w(window) {}

void ExpInputTab::showModel() {}

} // namespace bq
