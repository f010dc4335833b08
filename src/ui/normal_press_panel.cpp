/*
 * Places the panel's frame at the platform's own x and stores the pressed button's index in the
 * window's model.
 */
#include "normal_press_panel.h"
#include "main_window.h"

namespace bq {

NormalPressPanel::NormalPressPanel(MainWindow &window, QFrame *frame_tab_buttons)
    : QFrame(frame_tab_buttons), w(window)
{
    setObjectName(QStringLiteral("frame_normal_press"));
    setGeometry(w.platform.normalPressX, 10, 345, 490);
}

void NormalPressPanel::press_button(int x) { w.model.knop = x; }

} // namespace bq
