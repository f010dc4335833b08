/*
 * Decides whether unsaved settings may be dropped, and brings back those an earlier run left
 * behind. keepOrDiscardChanges() puts the question, and mayClose() builds on it, discarding the
 * recovery file only once the answer allows closing. offerRecovery() restores at most one leftover
 * into the document and sets the others aside.
 */
#include "actions/unsaved_guard.h"
#include "widgets/dialogs.h"
#include "document/document.h"
#include "document/recovery_file.h"
#include "actions/file_actions.h"
#include "mapping/settings_map.h"

#include <QFile>
#include <QLocale>
#include <QWidget>

namespace bq {

UnsavedGuard::UnsavedGuard(Document &document, RecoveryFile &recovery, QWidget &window)
    : QObject(&window), document(document), recovery(recovery), window(window)
{
}

bool UnsavedGuard::keepOrDiscardChanges()
{
    // Comes before the modified test, so that an edit still pending counts as a change.
    document.commitPending();
    if (!document.isModified())
        return true;
    const auto answer = dialogs::ask(&window, QStringLiteral("The settings have unsaved changes. Save them first?"),
                                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Save)
        return saveToComputer(document, &window);
    return answer == QMessageBox::Discard;
}

bool UnsavedGuard::mayClose()
{
    if (!keepOrDiscardChanges())
        return false;
    recovery.discard();
    return true;
}

void UnsavedGuard::offerRecovery()
{
    bool restored = false;
    for (const RecoveryFile::Leftover &left : recovery.leftovers()) {
        HexImage candidateImage;
        // Loading goes into copies, so a file that fails to decode leaves the document untouched.
        Model candidate = document.model;
        if (!loadImageFile(left.path, candidateImage, candidate).decoded) {
            const QString kept = RecoveryFile::setAside(left);
            // An empty result means there is no new name to report, so the message gives the
            // original path.
            dialogs::error(&window, QStringLiteral("A recovery file could not be read and was kept as %1.")
                                        .arg(kept.isEmpty() ? left.path : kept));
            continue;
        }
        const QString when = QLocale().toString(left.written, QLocale::ShortFormat);
        // Once one is restored the question is skipped: with three leftovers and Yes to the first,
        // the other two are set aside unasked.
        if (restored || dialogs::ask(&window, QStringLiteral("Restore the unsaved settings from %1?").arg(when),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
            RecoveryFile::setAside(left);
            continue;
        }
        document.image = std::move(candidateImage);
        document.model = std::move(candidate);
        document.recordStep(tr("Restore unsaved settings"));
        document.showRestored();
        // Kept in this run's own file before the old one goes.
        recovery.writeNow();
        QFile::remove(left.path);
        restored = true;
    }
}

} // namespace bq
