// Control-bar handlers that move the image between the editor and the controller.
#include "device_actions.h"
#include "dialogs.h"
#include "info_panel.h"
#include "main_window.h"
#include "send_review.h"
#include "transfer/device_transfer.h"
#include "transfer/file_transfer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressDialog>
#include <memory>

namespace bq {

namespace {

DeviceTransfer &deviceOf(MainWindow &w)
{
    if (!w.device) {
        const QString programDir = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
        w.device = new DeviceTransfer(
            DeviceSetup::forThisSystem(programDir, w.platform.path_avr, w.platform.path_exchange), &w);
    }
    return *w.device;
}

// A modal progress dialog for the length of a watched transfer: it follows
// avrdude's progress bars, and its Cancel button ends the run. The window
// keeps painting behind it.
class RunProgress {
public:
    RunProgress(MainWindow &w, DeviceTransfer &d)
    {
        if (!d.watchesRuns())
            return;
        dialog = std::make_unique<QProgressDialog>(&w);
        dialog->setObjectName(QStringLiteral("progress_device"));
        dialog->setWindowTitle(titel());
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(0);
        dialog->setAutoReset(false);
        dialog->setAutoClose(false);
        dialog->setRange(0, 100);
        QProgressDialog *shown = dialog.get();
        QObject::connect(shown, &QProgressDialog::canceled, &d.runner(), &ProgramRunner::cancel);
        QObject::connect(&d, &DeviceTransfer::stepStarted, shown, [this, shown](const QString &text) {
            step = text;
            shown->setLabelText(text + QStringLiteral("..."));
            shown->setValue(0);
        });
        QObject::connect(&d.runner(), &ProgramRunner::progress, shown,
                         [this, shown](const QString &phase, int percent) {
                             shown->setLabelText(step + QStringLiteral("\n") + phase);
                             shown->setValue(percent);
                         });
        shown->show();
    }

private:
    std::unique_ptr<QProgressDialog> dialog;
    QString step;
};

void report(MainWindow &w, const Outcome &outcome)
{
    if (!outcome.ok)
        dialogs::error(&w, outcome.message);
    else if (!outcome.message.isEmpty())
        dialogs::information(&w, outcome.message);
}

// Runs one transfer while the progress dialog is up.
template <typename Run> Outcome withProgress(MainWindow &w, DeviceTransfer &d, Run run)
{
    RunProgress progress(w, d);
    return run();
}

// A transfer's outcome; a failure the user has already read has no message.
// Where the doctor found a missing udev rule, the box can copy it.
void reportRun(MainWindow &w, const DeviceTransfer &d, const Outcome &outcome)
{
    if (!outcome.ok && outcome.message.isEmpty())
        return;
    if (!outcome.ok && d.lastDiagnosis().offerUdevRule)
        dialogs::errorWithCopy(&w, outcome.message, QStringLiteral("Copy the udev rule"),
                               QLatin1String(kUsbaspUdevRule));
    else
        report(w, outcome);
}

// Runs `send(full)`; when what Tavik holds afterwards differs from what was
// sent, the user may send again as a full write.
template <typename Send> Outcome sendOfferingRetry(MainWindow &w, DeviceTransfer &d, Send send)
{
    bool full = false;
    while (true) {
        const Outcome sent = withProgress(w, d, [&] { return send(full); });
        if (sent.ok || d.lastDiagnosis().finding != Finding::VerifyFailed)
            return sent;
        const auto again = dialogs::ask(&w, sent.message + QStringLiteral("\n\nSend again as a full write?"),
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (again != QMessageBox::Yes)
            return Outcome::failure(QString());
        full = true;
    }
}

// After a firmware update that wiped the settings, offers to put the backup back.
void offerRestore(MainWindow &w, DeviceTransfer &d, const Outcome &updated)
{
    const auto answer = dialogs::ask(
        &w, QStringLiteral("Writing the firmware erased Tavik's settings. Put them back from the backup now?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        reportRun(w, d, updated);
        return;
    }
    const QString backup = d.afterUpdate().backup;
    reportRun(w, d, sendOfferingRetry(w, d, [&](bool full) { return d.restoreSettings(backup, full); }));
}

// Where runs are watched: reads what Tavik holds, shows what the send changes
// there, writes what differs and checks every byte. Cancel changes nothing.
void sendReadFirst(MainWindow &w, DeviceTransfer &d)
{
    HexImage toSend = w.image;
    if (const Outcome encoded = encodeForSave(toSend, w.model); !encoded.ok) {
        report(w, encoded);
        return;
    }
    SendPlan plan;
    const QByteArray text = QByteArray::fromStdString(toSend.toText());
    if (const Outcome read = withProgress(w, d, [&] { return d.readBeforeSend(text, plan); }); !read.ok) {
        reportRun(w, d, read);
        return;
    }
    if (!plan.nothingToSend() && !confirmSendPlan(&w, d.exchangeFile(), w.model, plan))
        return;
    w.image = toSend;
    w.document.imageEncoded();
    Outcome sent{true, QLatin1String(kTavikAlreadyHolds)};
    if (!plan.nothingToSend()) {
        sent = sendOfferingRetry(w, d, [&](bool full) {
            return d.writeAndVerify(plan, full, QStringLiteral("Sending to Tavik failed."));
        });
        if (sent.ok)
            sent.message = QStringLiteral("Sent to Tavik\n\n") + sent.message + QLatin1Char('.');
    }
    if (sent.ok) {
        w.document.markSaved();
        w.readFromTavik = w.model;
    }
    reportRun(w, d, sent);
}

} // namespace

void MainWindow::press_load_from_device()
{
    DeviceTransfer &d = deviceOf(*this);
    if (d.busy() || !keepOrDiscardChanges())
        return;
    const Outcome read = withProgress(*this, d, [&] { return d.readSettings(); });
    if (!read.ok) {
        reportRun(*this, d, read);
        return;
    }
    const DecodeResult result = loadImageFile(d.exchangeFile(), image, model);
    finishDecode(result);
    if (!result.decoded)
        return;
    document.loadedImage(tr("Load from Tavik"), QString());
    readFromTavik = model;
    model.FIRMWARE = firmwareVersion(image);
    info->updateText();
    if (model.FIRMWARE != QLatin1String(VERSION))
        dialogs::information(this, QStringLiteral("Editor (%1) and Firmware (%2) versions are not identical.\n\n"
                                                  "Please update!")
                                       .arg(QLatin1String(VERSION), model.FIRMWARE));
}

void MainWindow::press_save_to_device()
{
    DeviceTransfer &d = deviceOf(*this);
    if (d.busy())
        return;
    if (d.watchesRuns()) {
        sendReadFirst(*this, d);
        return;
    }
    // After a read in this run, the user first sees what the send changes on Tavik.
    if (readFromTavik && !confirmSend(this, *readFromTavik, model))
        return;
    const Outcome encoded = encodeForSave(image, model);
    if (!encoded.ok) {
        report(*this, encoded);
        return;
    }
    document.imageEncoded();
    const Outcome sent = withProgress(*this, d, [&] { return d.sendSettings(image); });
    if (sent.ok)
        document.markSaved();
    reportRun(*this, d, sent);
}

void MainWindow::press_update_firmware()
{
    DeviceTransfer &d = deviceOf(*this);
    if (d.busy())
        return;
    const QString firmware = dialogs::openFileName(this);
    if (firmware.isEmpty())
        return;
    const Outcome updated = withProgress(*this, d, [&] { return d.updateFirmware(firmware); });
    if (updated.ok && d.afterUpdate().settingsErased)
        offerRestore(*this, d, updated);
    else
        reportRun(*this, d, updated);
}

void MainWindow::test_connection()
{
    DeviceTransfer &d = deviceOf(*this);
    if (d.busy())
        return;
    const Outcome tested = withProgress(*this, d, [&] { return d.testConnection(); });
    reportRun(*this, d, tested);
}

bool readTavikCopy(MainWindow &w, HexImage &image, Model &model)
{
    DeviceTransfer &d = deviceOf(w);
    if (d.busy())
        return false;
    const Outcome read = withProgress(w, d, [&] { return d.readSettings(); });
    if (!read.ok) {
        reportRun(w, d, read);
        return false;
    }
    const DecodeResult result = loadImageFile(d.exchangeFile(), image, model);
    for (const Message &m : result.messages)
        m.kind == Message::Error ? dialogs::error(&w, m.text) : dialogs::information(&w, m.text);
    return result.decoded;
}

} // namespace bq
