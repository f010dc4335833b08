// Control-bar handlers that move the image between the editor and the controller.
#include "main_window.h"

namespace bq {

void MainWindow::press_load_from_device() {}
void MainWindow::press_save_to_device() {}
void MainWindow::press_update_firmware() {}
void MainWindow::test_connection() {}

} // namespace bq
