// Control-bar handlers that move the image between the editor and files.
#include "dialogs.h"
#include "main_window.h"
#include "transfer/file_transfer.h"

namespace bq {

void MainWindow::press_load_from_computer()
{
    const QString path = dialogs::openFileName(this);
    if (path.isEmpty())
        return;
    // A refused file changes nothing: the image, the model and whatever the
    // user has on screen stay as they were.
    finishDecode(loadFromFile(path, image, model));
}

void MainWindow::press_save_to_computer()
{
    // The model goes into the image before the dialog, also when it is then
    // cancelled.
    const Outcome encoded = encodeForSave(image, model);
    if (!encoded.ok) {
        dialogs::error(this, encoded.message);
        return;
    }
    const QString name = dialogs::saveFileName(this);
    if (name.isEmpty())
        return;
    const Outcome written = writeToFile(name, image);
    if (!written.ok) {
        dialogs::error(this, written.message);
        return;
    }
    dialogs::information(this, QStringLiteral("Saved to computer"));
}

} // namespace bq
