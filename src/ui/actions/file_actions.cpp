#include "actions/file_actions.h"
#include "widgets/window_shortcut.h"
#include "widgets/dialogs.h"
#include "document/document.h"
#include "actions/load_messages.h"
#include "transfer/file_transfer.h"
#include "actions/unsaved_guard.h"

#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace bq {

FileActions::FileActions(Document &document, UnsavedGuard &guard, QWidget &window)
    : QObject(&window), document(document), guard(guard), window(window)
{
    onWindowKey(window, {Qt::CTRL | Qt::Key_O}, this, &FileActions::press_load_from_computer);
    // The key is the keyboard's way to save, used from inside a field: what
    // is typed there is taken first, as the window's other keys take it
    // (undo, copy). The button keeps saving what the model holds.
    onWindowKey(window, {Qt::CTRL | Qt::Key_S}, this, [this] {
        this->document.commitPending();
        press_save_to_computer();
    });
}

void FileActions::press_load_from_computer()
{
    if (!guard.keepOrDiscardChanges())
        return;
    const QString path = dialogs::openFileName(&window);
    if (!path.isEmpty())
        loadFile(path);
}

void FileActions::openFile(const QString &path)
{
    if (guard.keepOrDiscardChanges())
        loadFile(path);
}

void FileActions::loadFile(const QString &path)
{
    // A refused file changes nothing: the image, the model and whatever the
    // user has on screen stay as they were, and so does the history.
    const DecodeResult result = loadFromFile(path, document.image, document.model);
    finishDecode(&window, document, result);
    if (result.decoded)
        document.loadedImage(tr("Load file"), path);
}

void FileActions::press_save_to_computer() { saveToComputer(document, &window); }

QString FileActions::droppedFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1)
        return {};
    const QUrl url = mime->urls().constFirst();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

bool saveToComputer(Document &document, QWidget *parent)
{
    // The model goes into the image before the dialog, also when it is then
    // cancelled.
    const Outcome encoded = encodeForSave(document.image, document.model);
    if (!encoded.ok) {
        dialogs::error(parent, encoded.message);
        return false;
    }
    document.imageEncoded();
    const QString name = dialogs::saveFileName(parent);
    if (name.isEmpty())
        return false;
    const Outcome written = writeToFile(name, document.image);
    if (!written.ok) {
        dialogs::error(parent, written.message);
        return false;
    }
    document.markSaved(withHexSuffix(name));
    dialogs::information(parent, QStringLiteral("Saved to computer"));
    return true;
}

} // namespace bq
