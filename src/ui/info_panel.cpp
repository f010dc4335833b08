/*
 * Shows and hides the panel by sliding it between two x positions, keeping its height.
 */
#include "info_panel.h"
#include "main_window.h"

namespace bq {

InfoPanel::InfoPanel(MainWindow &window) : QFrame(&window), w(window)
{
    setObjectName(QStringLiteral("frame_info"));
    // From x -1250 it reaches only to -850.
    setGeometry(-1250, 220, 400, 280);
}

void InfoPanel::press_logo() { move(250, y()); }
void InfoPanel::close_info() { move(-1250, y()); }
void InfoPanel::updateText() {}

} // namespace bq
