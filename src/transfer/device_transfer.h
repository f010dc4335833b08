#pragma once
// Moving the settings image between the editor and the controller, and
// flashing firmware, through avrdude. Windows starts our scripts in a console
// window, macOS types avrdude command lines into a Terminal window; both run
// on their own and are not watched. Every other system runs avrdude directly
// and takes its exit status as the outcome.
#include "command_lines.h"
#include "connection_doctor.h"
#include "image/hex_image.h"
#include "program_runner.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>

namespace bq {

struct DeviceSetup {
    enum class Style { Console, Terminal, Direct };
    Style style = Style::Direct;
    // Console: the folder the scripts run in (the working folder), which
    // also holds the exchange file and the firmware files.
    QString workingFolder;
    // Terminal: the folder of avrdude and its configuration, ends with '/'.
    QString pathAvr;
    // Terminal and Direct: where the exchange file lies.
    QString exchangeFolder;
    // Where a firmware update first saves the controller's settings.
    QString backupFolder;
    // Direct: which avrdude, with which programmer.
    AvrdudeCommand avrdude;
    int stallSeconds = 20;
    // Direct, Linux: where the USBasp is looked for when avrdude cannot reach it.
    UsbTree usb;

    // This system's way, for a program in `programDir`. `pathAvr` and
    // `pathExchange` are the macOS programmer and exchange folders.
    static DeviceSetup forThisSystem(const QString &programDir, const QString &pathAvr,
                                     const QString &pathExchange);
    // The command line's way: avrdude run directly and waited for on every
    // system, the one shipped beside the program when it is there.
    static DeviceSetup forCommandLine(const QString &programDir);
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
    // Whether this system reports how a run ended (only the direct runs do).
    bool watchesRuns() const { return setup.style == DeviceSetup::Style::Direct; }

    QString exchangeFile() const;
    // The dated file a firmware update saves the settings to first.
    QString backupFile(const QDateTime &when) const;

    // Each returns failure with a message for the user, or success with a
    // message to show ("" for none).
    // On success the exchange file holds what was read (on Windows and macOS:
    // whatever is there after the fixed wait).
    Outcome readSettings();
    Outcome sendSettings(const HexImage &image);
    Outcome updateFirmware(const QString &firmwareFile, const QDateTime &now = QDateTime::currentDateTime());
    Outcome testConnection();
    // Direct: writes a backup file taken before a firmware update back into
    // the EEPROM, with avrdude's verification. The file is only read.
    Outcome restoreSettings(const QString &backup);

    // What the doctor found of the last failed direct run.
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

private:
    Outcome removeExchangeFile() const;
    // Console and Terminal runs: start, and judge only whether it started.
    Outcome launch(const Launch &launch, const QString &what);
    Outcome consoleRun(const QString &script, const QStringList &arguments = {});
    Outcome terminalRun(const QString &command);
    Outcome terminalWaitAndClose(int seconds);
    // Direct: one avrdude run with the given operations.
    RunResult avrdude(const QStringList &operations, const QString &step);

    Outcome readDirect();
    Outcome updateDirect(const QString &firmwareFile, const QString &backup);
    Outcome checkSettingsKept(const QString &backup);
    // The message of a failed direct run: the doctor's sentence first, then
    // what failed and avrdude's last lines.
    QString failed(const QString &what, const RunResult &result);

    std::unique_ptr<ProgramRunner> runner_;
    bool busy_ = false;
    Diagnosis diagnosis_;
    AfterUpdate afterUpdate_;
};

// What a failed direct run tells the user: what happened, and avrdude's last lines.
QString runFailure(const QString &what, const RunResult &result, const Launch &launch);

} // namespace bq
