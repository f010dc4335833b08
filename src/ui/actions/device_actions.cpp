// Control-bar handlers that move the image between the editor and the controller.
#include "actions/device_actions.h"
#include "widgets/dialogs.h"
#include "document/document.h"
#include "actions/load_messages.h"
#include "actions/programmer_dialog.h"
#include "actions/send_review.h"
#include "transfer/device_transfer.h"
#include "transfer/file_transfer.h"
#include "actions/unsaved_guard.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QSettings>
#include <memory>

namespace bq {

namespace {

// Escape on the progress window is a click on its Cancel button, wherever
// in the window the focus is.
// (Left to the dialog, Escape never reached the transfer.)
class EscapeCancels : public QObject {
public:
    EscapeCancels(QPushButton *cancel, QWidget *dialog) : QObject(dialog), cancel(cancel), dialog(dialog) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
        if (!key || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape || !watched->isWidgetType() ||
            static_cast<QWidget *>(watched)->window() != dialog)
            return false;
        // The key comes as a key press, never as a shortcut of the window.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            cancel->click();
        return true;
    }

private:
    QPushButton *cancel;
    QWidget *dialog;
};

// A modal progress dialog for the length of a watched transfer: it follows
// avrdude's progress bars, and its Cancel button ends the run. The window
// keeps painting behind it.
class RunProgress {
public:
    RunProgress(QWidget &w, DeviceTransfer &d)
    {
        dialog = std::make_unique<QProgressDialog>(&w);
        dialog->setObjectName(QStringLiteral("progress_device"));
        dialog->setWindowTitle(titel());
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(0);
        dialog->setAutoReset(false);
        dialog->setAutoClose(false);
        dialog->setRange(0, 100);
        // Only Escape and a click (or Space) on Cancel end the run: a Return
        // meant for the box before it must not stop a write halfway.
        auto *cancel = new QPushButton(QProgressDialog::tr("Cancel"));
        cancel->setObjectName(QStringLiteral("button_cancel_transfer"));
        cancel->setAutoDefault(false);
        cancel->setDefault(false);
        dialog->setCancelButton(cancel);
        qApp->installEventFilter(new EscapeCancels(cancel, dialog.get()));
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

void report(QWidget &w, const Outcome &outcome)
{
    if (!outcome.ok)
        dialogs::error(&w, outcome.message);
    else if (!outcome.message.isEmpty())
        dialogs::information(&w, outcome.message);
}

// Runs one transfer while the progress dialog is up.
template <typename Run> Outcome withProgress(QWidget &w, DeviceTransfer &d, Run run)
{
    RunProgress progress(w, d);
    return run();
}

// A transfer's outcome; a failure the user has already read has no message.
// Where the doctor found a missing udev rule, the box can copy it.
void reportRun(QWidget &w, const DeviceTransfer &d, const Outcome &outcome)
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
template <typename Send> Outcome sendOfferingRetry(QWidget &w, DeviceTransfer &d, Send send)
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
void offerRestore(QWidget &w, DeviceTransfer &d, const Outcome &updated)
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

// Where runs are watched: reads what Tavik holds, shows what sending `text`
// (holding `settings`) changes there, runs `confirmed` once the user agrees,
// writes what differs and checks every byte. Nothing when the read failed
// (the user was told) or the user cancelled.
template <typename Confirmed>
std::optional<Outcome> sendReviewed(QWidget &w, DeviceTransfer &d, const QByteArray &text, const Model &settings,
                                    const GearLibrary *gear, Confirmed confirmed)
{
    SendPlan plan;
    if (const Outcome read = withProgress(w, d, [&] { return d.readBeforeSend(text, plan); }); !read.ok) {
        reportRun(w, d, read);
        return std::nullopt;
    }
    if (!plan.nothingToSend() && !confirmSendPlan(&w, d.exchangeFile(), settings, plan, gear))
        return std::nullopt;
    confirmed();
    Outcome sent{true, QLatin1String(kTavikAlreadyHolds)};
    if (!plan.nothingToSend()) {
        sent = sendOfferingRetry(w, d, [&](bool full) {
            return d.writeAndVerify(plan, full, QStringLiteral("Sending to Tavik failed."));
        });
        if (sent.ok)
            sent.message = QStringLiteral("Sent to Tavik\n\n") + sent.message + QLatin1Char('.');
    }
    return sent;
}

} // namespace


DeviceActions::DeviceActions(Document &document, UnsavedGuard &guard, QWidget &window)
    : QObject(&window), document(document), model(document.model), image(document.image), guard(guard),
      window(window)
{
}

DeviceTransfer &DeviceActions::device()
{
    if (!m_device) {
        const QString programDir = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
        m_device = new DeviceTransfer(DeviceSetup::forThisSystem(programDir), &window);
        emit deviceChosen(*m_device);
    }
    return *m_device;
}

void DeviceActions::press_load_from_device()
{
    DeviceTransfer &d = device();
    if (d.busy() || !guard.keepOrDiscardChanges())
        return;
    const Outcome read = withProgress(window, d, [&] { return d.readSettings(); });
    if (!read.ok) {
        reportRun(window, d, read);
        return;
    }
    const DecodeResult result = loadImageFile(d.exchangeFile(), image, model);
    finishDecode(&window, document, result);
    if (!result.decoded)
        return;
    // Before the load is announced, so the info panel shows the version.
    model.FIRMWARE = firmwareVersion(image);
    document.loadedImage(tr("Load from Tavik"), QString());
    if (model.FIRMWARE != QLatin1String(VERSION))
        dialogs::information(&window, QStringLiteral("Editor (%1) and Firmware (%2) versions are not identical.\n\n"
                                                  "Please update!")
                                       .arg(QLatin1String(VERSION), model.FIRMWARE));
}

void DeviceActions::press_save_to_device()
{
    DeviceTransfer &d = device();
    if (d.busy())
        return;
    sendReadFirst(d);
}

// Reads what Tavik holds, shows what the send changes there, writes what
// differs and checks every byte. Cancel changes nothing.
void DeviceActions::sendReadFirst(DeviceTransfer &d)
{
    HexImage toSend = image;
    if (const Outcome encoded = encodeForSave(toSend, model); !encoded.ok) {
        report(window, encoded);
        return;
    }
    const QByteArray text = QByteArray::fromStdString(toSend.toText());
    const std::optional<Outcome> sent = sendReviewed(window, d, text, model, gear, [&] {
        image = toSend;
        document.imageEncoded();
    });
    if (!sent)
        return;
    if (sent->ok)
        document.markSaved();
    reportRun(window, d, *sent);
}

void DeviceActions::putBack(const QString &path)
{
    DeviceTransfer &d = device();
    if (d.busy())
        return;
    HexImage kept;
    Model settings;
    const DecodeResult result = loadImageFile(path, kept, settings);
    QFile file(path);
    if (!result.decoded || !file.open(QIODevice::ReadOnly)) {
        showMessages(&window, result);
        return;
    }
    // The file as it was read from Tavik, every byte of it, not the editor's encoding.
    const std::optional<Outcome> sent = sendReviewed(window, d, file.readAll(), settings, gear, [] {});
    if (!sent)
        return;
    reportRun(window, d, *sent);
}

void DeviceActions::press_update_firmware()
{
    DeviceTransfer &d = device();
    if (d.busy())
        return;
    const QString firmware = dialogs::openFileName(&window);
    if (firmware.isEmpty())
        return;
    const Outcome updated = withProgress(window, d, [&] { return d.updateFirmware(firmware); });
    if (updated.ok && d.afterUpdate().settingsErased)
        offerRestore(window, d, updated);
    else
        reportRun(window, d, updated);
}

void DeviceActions::test_connection()
{
    DeviceTransfer &d = device();
    if (d.busy())
        return;
    const Outcome tested = withProgress(window, d, [&] { return d.testConnection(); });
    reportRun(window, d, tested);
}

void DeviceActions::choose_programmer()
{
    DeviceTransfer &d = device();
    if (d.busy())
        return;
    const std::unique_ptr<QSettings> settings = userSettings();
    auto *dialog = new ProgrammerDialog(
        rememberedProgrammer(*settings), programmerFromEnvironment(),
        [this, &d](const QStringList &programmer) {
            // The test uses what the dialog shows, kept or not.
            const QStringList before = d.setup.avrdude.programmer;
            d.setup.avrdude.programmer = programmer;
            test_connection();
            d.setup.avrdude.programmer = before;
        },
        &window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [dialog, &d] {
        const std::unique_ptr<QSettings> store = userSettings();
        rememberProgrammer(*store, dialog->choice());
        d.setup.avrdude.programmer = programmerInUse(*store);
    });
    dialog->open();
}

bool DeviceActions::readTavikCopy(HexImage &copyImage, Model &copyModel)
{
    DeviceTransfer &d = device();
    if (d.busy())
        return false;
    const Outcome read = withProgress(window, d, [&] { return d.readSettings(); });
    if (!read.ok) {
        reportRun(window, d, read);
        return false;
    }
    const DecodeResult result = loadImageFile(d.exchangeFile(), copyImage, copyModel);
    showMessages(&window, result);
    return result.decoded;
}

} // namespace bq
