// What stands between the user's unsaved changes and everything that would
// discard them: closing, loading over them, and a run that ended abnormally.
#include "dialogs.h"
#include "document/recovery_file.h"
#include "image/settings_map.h"
#include "main_window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>

namespace bq {

namespace {

// The one local file a drag carries, or an empty text.
QString droppedFile(const QMimeData *mime)
{
    // Exactly one URL counts: a drag of two files yields an empty path, which both drag handlers
    // take as nothing to open.
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1)
        return {};
    const QUrl url = mime->urls().constFirst();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

} // namespace

bool MainWindow::keepOrDiscardChanges()
{
    // Comes before the isModified test, so that whatever this commits is counted when deciding
    // whether to ask.
    commitPending();
    if (!document.isModified())
        return true;
    const auto answer = dialogs::ask(this, QStringLiteral("The settings have unsaved changes. Save them first?"),
                                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // The result of the save is passed on, so a save that returns false keeps the window open in
    // closeEvent.
    if (answer == QMessageBox::Save)
        return saveToComputer();
    // Cancel gives false here, and the caller must then leave everything as it is.
    return answer == QMessageBox::Discard;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!keepOrDiscardChanges()) {
        event->ignore();
        return;
    }
    // Dropped only once the close is certain: after an ignored close the run goes on and keeps its
    // recovery file.
    recovery->discard();
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt delivers no drop to a widget that did not accept the drag, so other drags end here.
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    openFile(path);
}

void MainWindow::offerRecovery()
{
    bool restored = false;
    // Each file is decoded into candidates, so one that fails to decode leaves the current image
    // and model as they were.
    for (const RecoveryFile::Leftover &left : recovery->leftovers()) {
        HexImage candidateImage;
        Model candidate = model;
        if (!loadImageFile(left.path, candidateImage, candidate).decoded) {
            // An empty result means there is no new path to report, and the message names the old
            // one.
            const QString kept = RecoveryFile::setAside(left);
            dialogs::error(this, QStringLiteral("A recovery file could not be read and was kept as %1.")
                                     .arg(kept.isEmpty() ? left.path : kept));
            continue;
        }
        const QString when = QLocale().toString(left.written, QLocale::ShortFormat);
        // At most one file is restored per call. With three readable files and Yes to the second,
        // the first and third are set aside, the third without a question, so it cannot overwrite
        // what was just restored.
        if (restored || dialogs::ask(this, QStringLiteral("Restore the unsaved settings from %1?").arg(when),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
            RecoveryFile::setAside(left);
            continue;
        }
        image = std::move(candidateImage);
        model = std::move(candidate);
        document.recordStep(tr("Restore unsaved settings"));
        showRestoredModel();
        // Kept in this run's own file before the old one goes.
        recovery->writeNow();
        QFile::remove(left.path);
        restored = true;
    }
}

} // namespace bq
