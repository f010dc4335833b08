// Control-bar handlers that move the image between the editor and files.
#include "main_window.h"

namespace bq {

void MainWindow::press_load_from_computer() {}
void MainWindow::press_save_to_computer() {}

} // namespace bq
