// The commands that reach the controller: read, send and firmware. They run
// the same transfers as the window's buttons, with avrdude's progress as a
// bar on stderr when that is a terminal.
#include "subcommands.h"
#include "transfer/controller_history.h"
#include "transfer/device_transfer.h"
#include "transfer/file_transfer.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

namespace bq::cli {

namespace {

// Giving any one of the three options replaces the whole programmer list of the default setup, and
// the ones left out fall back to usbasp and usb. A port of /dev/ttyUSB0 alone gives -c usbasp -P
// /dev/ttyUSB0.
DeviceSetup setupFor(const QCommandLineParser &parser, const ProgrammerOptions &o)
{
    const QString dir = programFolder();
    DeviceSetup setup = DeviceSetup::forCommandLine(dir);
    if (parser.isSet(o.programmer) || parser.isSet(o.port) || parser.isSet(o.baud)) {
        setup.avrdude.programmer = {QStringLiteral("-c"), parser.isSet(o.programmer) ? parser.value(o.programmer) : QStringLiteral("usbasp"),
                                    QStringLiteral("-P"), parser.isSet(o.port) ? parser.value(o.port) : QStringLiteral("usb")};
        // There is no fallback for the baud rate: -b is added only when the user gave one.
        if (parser.isSet(o.baud))
            setup.avrdude.programmer << QStringLiteral("-b") << parser.value(o.baud);
    }
    return setup;
}

// avrdude's steps as lines and, on a terminal, its progress as one redrawn bar.
class StderrProgress {
public:
    // Both lambdas capture this object but stay connected for as long as the device lives, so no
    // transfer may run on the device once the progress object is gone.
    explicit StderrProgress(DeviceTransfer &device) : terminal(isatty(fileno(stderr)) == 1)
    {
        QObject::connect(&device, &DeviceTransfer::stepStarted, &device, [this](const QString &step) {
            // A new step closes the bar of the one before, or its text would land on the same row.
            endBar();
            say(step + QStringLiteral("..."));
        });
        // Without a terminal the step lines are still said; only the bar is left out, because it
        // relies on the carriage return to redraw its row.
        if (!terminal)
            return;
        QObject::connect(&device.runner(), &ProgramRunner::progress, &device, [this](const QString &phase, int percent) {
            constexpr int width = 40;
            // Integer division rounds down: 33 percent of 40 cells gives 13 filled and 27 blank,
            // and 100 percent fills all 40.
            const int filled = percent * width / 100;
            const QByteArray bar = QStringLiteral("\r%1 |%2%3| %4%")
                                       .arg(phase, -8)
                                       .arg(QString(filled, QLatin1Char('#')), QString(width - filled, QLatin1Char(' ')))
                                       .arg(percent, 3)
                                       .toLocal8Bit();
            std::fwrite(bar.constData(), 1, static_cast<size_t>(bar.size()), stderr);
            std::fflush(stderr);
            drawn = true;
        });
    }
    ~StderrProgress() { endBar(); }

private:
    // Does nothing unless a bar is open, so it can be called at each step and again on destruction
    // without leaving blank rows.
    void endBar()
    {
        if (drawn)
            std::fputc('\n', stderr);
        drawn = false;
    }
    const bool terminal;
    bool drawn = false;
};

// Keeps what Tavik held before each write, as the window does.
void keepHistory(ControllerHistory &history, DeviceTransfer &device, const QString &sent)
{
    // Has to be called before the transfer starts, since the history learns of it by watching the
    // device. The handler below only prints why something was not kept; it does not touch the exit
    // status.
    history.setSource(sent);
    history.watch(device);
    QObject::connect(&history, &ControllerHistory::cannotKeep, &history, [](const QString &why) { say(why); });
}

// The message is said on success too; the exit status depends on ok alone.
int report(const Outcome &outcome)
{
    if (!outcome.message.isEmpty())
        say(outcome.message);
    return outcome.ok ? Success : Refused;
}

} // namespace

// The compare command calls this as well, with -o inside its temporary folder, and goes on only
// when it returns Success.
int runRead(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Write the settings read to this file."), QStringLiteral("OUT"));
    parser.addOption(output);
    const ProgrammerOptions programmer;
    programmer.addTo(parser);
    if (const int status = parse(parser, arguments, {}); status >= 0)
        return status;
    const QString out = parser.value(output);
    // An explicitly empty -o value counts as missing too. The test comes before the device is set
    // up, so a usage error starts no transfer.
    if (out.isEmpty()) {
        say(QStringLiteral("Missing -o OUT: the file to write."));
        return UsageError;
    }
    DeviceTransfer device(setupFor(parser, programmer));
    // The inner block destroys the progress object, and so ends the bar, before any of the
    // messages below are said.
    Outcome read;
    {
        StderrProgress progress(device);
        read = device.readSettings();
    }
    if (!read.ok)
        return report(read);
    HexImage image;
    Model model;
    // What was read must load as settings before OUT is written, so a failed load leaves no output
    // file from this command.
    if (!loadSettings(device.exchangeFile(), image, model))
        return Refused;
    const QString firmware = firmwareVersion(image);
    // A version mismatch is only a notice: the file is still written and the status comes from
    // that write.
    if (firmware != QLatin1String(VERSION))
        say(QStringLiteral("Editor (%1) and Firmware (%2) versions are not identical.\n\nPlease update!")
                .arg(QLatin1String(VERSION), firmware));
    return report(image.write_hex_with_checksums(out));
}

int runSend(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption full(QStringLiteral("full"),
                                  QStringLiteral("Write every page, not only those that differ from what Tavik holds."));
    parser.addOption(full);
    const ProgrammerOptions programmer;
    programmer.addTo(parser);
    if (const int status = parse(parser, arguments, {QStringLiteral("FILE The settings file (.hex) to send.")});
        status >= 0)
        return status;
    const QString file = parser.positionalArguments()[0];
    HexImage image;
    Model model;
    if (!loadSettings(file, image, model))
        return Refused;
    // The image is encoded from the model in memory before the device is set up, so a refusal here
    // starts no transfer. FILE itself is not written.
    if (const Outcome encoded = encodeForSave(image, model); !encoded.ok)
        return report(encoded);
    DeviceTransfer device(setupFor(parser, programmer));
    ControllerHistory history;
    keepHistory(history, device, QFileInfo(file).fileName());
    Outcome sent;
    {
        StderrProgress progress(device);
        sent = device.sendSettings(image, parser.isSet(full));
    }
    // The diagnosis is looked at only after a failed send. The hint repeats the command as the
    // user can type it, with the program's folder cut off: /usr/bin/brisko-quarnel becomes
    // brisko-quarnel.
    if (!sent.ok && device.lastDiagnosis().finding == Finding::VerifyFailed)
        sent.message += QStringLiteral("\n\nTo send it again as a full write: %1 send --full %2")
                            .arg(QFileInfo(arguments.value(0)).fileName(), file);
    return report(sent);
}

int runFirmware(const QStringList &arguments)
{
    QCommandLineParser parser;
    const ProgrammerOptions programmer;
    programmer.addTo(parser);
    if (const int status = parse(parser, arguments, {QStringLiteral("FILE.hex The firmware file.")}); status >= 0)
        return status;
    // The path is made absolute here, so what is handed to the transfer no longer depends on the
    // working directory. The refusal below still shows the path as typed.
    const QString firmware = QFileInfo(parser.positionalArguments()[0]).absoluteFilePath();
    // A folder is refused like a missing file, because isFile is false for both.
    if (!QFileInfo(firmware).isFile()) {
        say(QStringLiteral("%1: %2").arg(parser.positionalArguments()[0], QLatin1String(kFileDoesNotExist)));
        return Refused;
    }
    DeviceTransfer device(setupFor(parser, programmer));
    ControllerHistory history;
    // The history gets this fixed text as its source, where a send gives the name of the settings
    // file.
    keepHistory(history, device, QStringLiteral("firmware update"));
    StderrProgress progress(device);
    return report(device.updateFirmware(firmware));
}

} // namespace bq::cli
