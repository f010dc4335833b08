#pragma once
// Moving the settings image between the editor and the controller, and
// flashing firmware, through avrdude. Every system runs avrdude directly,
// watches its output and takes its exit status as the outcome.
#include "avrdude_files.h"
#include "command_lines.h"
#include "connection_doctor.h"
#include "image/hex_image.h"
#include "program_runner.h"
#include "send_plan.h"
#include "usb_driver_doctor.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace bq {

// A send whose first read failed says so; nothing was written then.
constexpr const char *kReadBeforeSendFailed = "Reading Tavik before sending failed; nothing was written.";

struct DeviceSetup {
    // Where the exchange file lies: a folder of this user's own.
    QString exchangeFolder;
    // Where a firmware update first saves the controller's settings.
    QString backupFolder;
    // Which avrdude, with which programmer.
    AvrdudeCommand avrdude;
    int stallSeconds = 20;
    // Windows: avrdude is started in the exchange folder and given only
    // names it can read in any code page (avrdude_files.h).
    bool plainNames = false;
    // Linux: where the USBasp is looked for when avrdude cannot reach it.
    UsbTree usb;
    // Windows: what Windows lists of the USBasp and its driver, asked when
    // avrdude cannot reach it; unset elsewhere.
    std::function<UsbEnumeration()> usbDevices;

    // The window's and the command line's way, for a program in
    // `programDir`: the avrdude shipped beside it (avr/bin/) when it is
    // there, else the one on PATH; the programmer from BQ_PROGRAMMER.
    static DeviceSetup forThisSystem(const QString &programDir);
};

class DeviceTransfer : public QObject {
    Q_OBJECT
public:
    explicit DeviceTransfer(const DeviceSetup &setup, QObject *parent = nullptr);
    ~DeviceTransfer() override;

    DeviceSetup setup;

    ProgramRunner &runner() const { return *runner_; }
    void setRunner(std::unique_ptr<ProgramRunner> runner);
    // A transfer is under way (the event loop runs while it waits).
    bool busy() const { return busy_; }
    QString exchangeFile() const;
    // The dated file a firmware update saves the settings to first.
    QString backupFile(const QDateTime &when) const;

    // Each returns failure with a message for the user, or success with a
    // message to show ("" for none).
    // On success the exchange file holds what was read.
    Outcome readSettings();
    // Reads what Tavik holds, writes only the pages that differ (every page
    // when `full`, or when avrdude is older than 7.1), then reads the whole
    // EEPROM back: success only when every byte matches.
    Outcome sendSettings(const HexImage &image, bool full = false);
    // A send in two steps so the window can show what it changes in
    // between: read what Tavik holds now and compare it with `hexText` (the
    // image as a full send writes it); nothing is written.
    Outcome readBeforeSend(const QByteArray &hexText, SendPlan &plan,
                           const QString &failedWhat = QLatin1String(kReadBeforeSendFailed));
    // Then write what the plan says (everything when `full`) and verify every
    // byte. A failure message opens with `failedWhat`.
    Outcome writeAndVerify(const SendPlan &plan, bool full, const QString &failedWhat);
    Outcome updateFirmware(const QString &firmwareFile, const QDateTime &now = QDateTime::currentDateTime());
    Outcome testConnection();
    // Writes a backup file taken before a firmware update back into
    // the EEPROM the way a send does (`full` writes every page). The file is
    // only read.
    Outcome restoreSettings(const QString &backup, bool full = false);

    // What the doctor found of the last failed run.
    const Diagnosis &lastDiagnosis() const { return diagnosis_; }
    // The last firmware update: its backup, and whether the settings read
    // back after the flash differ from it (the chip erase wiped them).
    struct AfterUpdate {
        QString backup;
        bool settingsErased = false;
    };
    const AfterUpdate &afterUpdate() const { return afterUpdate_; }
    // On Linux with a USBasp: what the system shows of it; otherwise nothing.
    std::optional<UsbaspAccess> probeUsb() const;

signals:
    // A new step of a direct run, for the progress display.
    void stepStarted(const QString &text);
    // Just before a direct run writes to Tavik: the Intel HEX text read from
    // it first, and the image about to be written (empty for firmware).
    void aboutToWrite(const QByteArray &onTavik, const QByteArray &toWrite);

private:
    Outcome removeExchangeFile() const;
    // The exchange folder made and writable, or why not; nothing runs then.
    Outcome exchangeFolderReady() const;
    // One avrdude run with the given operations.
    RunResult avrdude(const QList<FileOperation> &operations, const QString &step);
    // The same, started in the exchange folder with plain names there.
    RunResult avrdudeWithPlainNames(Launch launch, const QList<FileOperation> &operations);

    Outcome readDirect();
    Outcome readDirectInto(const QString &file, const QString &step, const QString &failedWhat);
    // The whole direct send of an Intel HEX text.
    Outcome sendDirect(const QByteArray &hexText, bool full, const QString &failedWhat, const QString &readFailedWhat);
    // What the last read-back found against the image; -1 when it matched.
    Outcome checkReadBack(const SendPlan &plan, const RunResult &run, const QString &failedWhat);
    QString readBackFile() const;
    Outcome writeExchangeFile(const QByteArray &text);
    // Whether this avrdude may be given a file of some pages only, asked once.
    bool partialWritesAllowed();
    Outcome updateDirect(const QString &firmwareFile, const QString &backup);
    Outcome checkSettingsKept(const QString &backup);
    // The message of a failed run: the doctor's sentence first, then
    // what failed and avrdude's last lines.
    QString failed(const QString &what, const RunResult &result);
    // avrdude as a run starts it, before its arguments.
    Launch directLaunch() const;

    std::unique_ptr<ProgramRunner> runner_;
    bool busy_ = false;
    Diagnosis diagnosis_;
    AfterUpdate afterUpdate_;
    QString versionOf_;       // the avrdude whose version was asked
    bool partialWrites_ = false;
    QByteArray readBeforeWrite_; // the last read before a send, for aboutToWrite
};

// What a failed run tells the user: what happened, and avrdude's last lines.
QString runFailure(const QString &what, const RunResult &result, const Launch &launch);

} // namespace bq
