// Control-bar handlers that move the image between the editor and files.
#include "dialogs.h"
#include "main_window.h"
#include "transfer/file_transfer.h"

namespace bq {

void MainWindow::press_load_from_computer()
{
    if (!keepOrDiscardChanges())
        return;
    const QString path = dialogs::openFileName(this);
    if (!path.isEmpty())
        loadFile(path);
}

void MainWindow::openFile(const QString &path)
{
    if (keepOrDiscardChanges())
        loadFile(path);
}

void MainWindow::loadFile(const QString &path)
{
    // A refused file changes nothing: the image, the model and whatever the
    // user has on screen stay as they were, and so does the history.
    const DecodeResult result = loadFromFile(path, image, model);
    finishDecode(result);
    if (result.decoded)
        document.loadedImage(tr("Load file"), path);
}

void MainWindow::press_save_to_computer() { saveToComputer(); }

bool MainWindow::saveToComputer()
{
    // The model goes into the image before the dialog, also when it is then
    // cancelled.
    const Outcome encoded = encodeForSave(image, model);
    if (!encoded.ok) {
        dialogs::error(this, encoded.message);
        return false;
    }
    document.imageEncoded();
    const QString name = dialogs::saveFileName(this);
    if (name.isEmpty())
        return false;
    const Outcome written = writeToFile(name, image);
    if (!written.ok) {
        dialogs::error(this, written.message);
        return false;
    }
    document.markSaved(withHexSuffix(name));
    dialogs::information(this, QStringLiteral("Saved to computer"));
    return true;
}

} // namespace bq
