// The exact commands every system starts to reach the controller, for
// ordinary and hostile file names, recorded through the runner instead of run.
#include "image_fixture.h"
#include "transfer/command_lines.h"
#include "transfer/device_transfer.h"
#include "transfer/programmer_options.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace bq;

namespace {

// Records what would be started, answers every run with `answers` in turn
// (success when they run out), and notes what the exchange file held.
class RecordingRunner : public ProgramRunner {
public:
    // Read at the start of each run, before the run changes any file. Rig points it at the
    // exchange file; a test that moves the exchange folder has to set it again.
    QString watchedFile;
    // One text per started program or pause, in order. A program is followed by its arguments on a
    // line each, then "in FOLDER" and "stall N" where they are set.
    QStringList events;
    QList<QByteArray> watchedAtRun; // file content at each run; "missing" when absent
    // Taken from the front, one per run. A single entry therefore decides the first run alone, and
    // the later ones succeed.
    QList<RunResult> answers;
    // Just the end record of Intel HEX, which is a valid file without data.
    QByteArray chip = ":00000001FF\n";

    QByteArray flashed;               // what the last flash write was given
    QList<QByteArray> configAtRun;    // what the file -C names held at each run

    // Plays avrdude without starting it: notes the launch, looks at the watched file and the
    // config, carries out the -U operations on real files, and then hands back the next answer.
    // The files are changed even when that answer is a failure.
    RunResult run(const Launch &l) override
    {
        // A newline parts the arguments, so one that contains spaces still shows as one. An
        // argument split by mistake would show up as an extra line.
        QString text = l.program;
        for (const QString &a : l.arguments)
            text += QStringLiteral("\n") + a;
        // Left out when no folder is set, which is why the expected texts of most runs have no
        // "in" line.
        if (!l.workingFolder.isEmpty())
            text += QStringLiteral("\nin ") + l.workingFolder;
        if (l.stallSeconds)
            text += QStringLiteral("\nstall %1").arg(l.stallSeconds);
        events << text;
        QFile f(watchedFile);
        // Comes before the operations below, so it shows what the run finds and not what it
        // leaves.
        watchedAtRun << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing"));
        f.close();
        // Names are opened from the run's working folder, as avrdude opens them.
        const QDir in(l.workingFolder.isEmpty() ? QDir::currentPath() : l.workingFolder);
        // Cuts the file name out of an operation: the prefix in front and the two characters ":i"
        // behind. "eeprom:w:temp.hex:i" with prefix 9 gives "temp.hex" in the working folder,
        // while an absolute path stays as it is.
        const auto file = [&](const QString &operation, int prefix) { return in.filePath(operation.mid(prefix).chopped(2)); };
        const qsizetype config = l.arguments.indexOf(QStringLiteral("-C"));
        // indexOf gives -1 when there is no -C, and then nothing is noted. With one, the name is
        // looked up from the working folder, so a plain "avrdude.conf" has to exist there.
        if (config >= 0)
            configAtRun << fixture::readFile(in.filePath(l.arguments.value(config + 1)));
        // A direct write keeps the file as the chip's content, and a read
        // leaves that behind, as avrdude does (at first an empty EEPROM).
        for (const QString &a : l.arguments) {
            // Operations are taken in the order of the arguments. A write followed by a read in
            // the same run therefore reads back exactly what was written, which lets the check
            // after a send succeed.
            if (a.startsWith(QLatin1String("eeprom:w:")))
                chip = fixture::readFile(file(a, 9));
            if (a.startsWith(QLatin1String("eeprom:r:")))
                fixture::writeFile(file(a, 9), chip);
            // Kept apart from `chip`: flashing leaves the EEPROM's content as it was, so a later
            // read still returns the old settings.
            if (a.startsWith(QLatin1String("flash:w:")))
                flashed = fixture::readFile(file(a, 8));
        }
        // A default RunResult counts as success and has no output. A send that asks avrdude for
        // its version thus learns none.
        return answers.isEmpty() ? RunResult{} : answers.takeFirst();
    }
    // Returns at once, so no test has to wait. A pause nobody expected still fails the comparison
    // of events.
    void pause(int seconds) override { events << QStringLiteral("pause %1").arg(seconds); }
    void cancel() override {}
};

// A fixed time, so that the backup's name can be written into the expected texts: "2026-12-15
// 05-30-12".
const QDateTime kNow(QDate(2026, 12, 15), QTime(5, 30, 12));

// A DeviceTransfer whose folders lie in a temporary folder and whose runner records instead of
// starting programs. Tests change `transfer.setup` where they need to, call perform, and then read
// the outcome and the runner's notes.
struct Rig {
    QTemporaryDir dir;
    DeviceTransfer transfer{DeviceSetup{}};
    // Does not own the runner. The transfer does, after setRunner, so this pointer is good as long
    // as the transfer keeps that runner.
    RecordingRunner *runner = nullptr;

    Rig()
    {
        // A reference, so the lines below change the transfer's own setup. The exchange folder has
        // to be set before exchangeFile() is asked for its path further down.
        DeviceSetup &s = transfer.setup;
        s.exchangeFolder = dir.filePath(QStringLiteral("exchange"));
        s.backupFolder = dir.filePath(QStringLiteral("docs"));
        // Nothing is started, so neither this program nor its config has to exist; the paths are
        // there to be recognised in the recorded commands.
        s.avrdude.program = QStringLiteral("/opt/bq/avr/bin/avrdude");
        s.avrdude.config = QStringLiteral("/opt/bq/avr/bin/avrdude.conf");
        auto r = std::make_unique<RecordingRunner>();
        runner = r.get();
        runner->watchedFile = transfer.exchangeFile();
        transfer.setRunner(std::move(r));
    }
    // Puts the rig's folders in for the placeholders of an expected text.
    QStringList resolved(QStringList texts) const
    {
        // Works on its own copy of the list, so a row's data stay as they are. Texts without
        // placeholders pass through unchanged.
        for (QString &t : texts) {
            t.replace(QStringLiteral("%EX%"), transfer.setup.exchangeFolder);
            t.replace(QStringLiteral("%DOC%"), transfer.setup.backupFolder);
        }
        return texts;
    }
    // Maps a row's word to the call it stands for. Words not listed here end up in testConnection,
    // so a misspelt operation would quietly test the connection instead.
    Outcome perform(const QString &operation, const QString &firmware = {})
    {
        if (operation == QLatin1String("read"))
            return transfer.readSettings();
        if (operation == QLatin1String("send"))
            return transfer.sendSettings(fixture::blankImage());
        if (operation == QLatin1String("send --full"))
            return transfer.sendSettings(fixture::blankImage(), true);
        // The firmware name may hold placeholders as well, so it goes through resolved as a list
        // of one.
        if (operation == QLatin1String("firmware"))
            return transfer.updateFirmware(resolved({firmware}).first(), kNow);
        return transfer.testConnection();
    }
};

// How a direct call to avrdude begins. Rig sets the program and the config but no programmer, so
// the "usbasp" and "usb" here also check the default.
const QString kDirect = QStringLiteral("/opt/bq/avr/bin/avrdude\n-C\n/opt/bq/avr/bin/avrdude.conf\n-p\nm1284p\n-c\nusbasp\n-P\nusb");

} // namespace

// Most tests build a fresh Rig, perform one operation and compare the recorded launches, so no
// test sees the files or answers of another. Slots ending in _data fill the rows for the slot of
// the same name.
class TestDeviceCommands : public QObject {
    Q_OBJECT
private slots:
    void recordedRuns_data();
    void recordedRuns();
    void readNeverFindsAStaleExchangeFile();
    void sendHandsTheImageOver();
    void directFailuresSayWhatHappened_data();
    void directFailuresSayWhatHappened();
    void failedBackupMeansNoFlash();
    void noExchangeFolderMeansNothingRuns_data();
    void noExchangeFolderMeansNothingRuns();
    void driverAdviceWhenTheUsbaspIsUnreachable_data();
    void driverAdviceWhenTheUsbaspIsUnreachable();
    void progressBars_data();
    void progressBars();
    void programmerOptions_data();
    void programmerOptions();
    void rememberedProgrammer_data();
    void rememberedProgrammer();
    void plainNamesReachAvrdude_data();
    void plainNamesReachAvrdude();
};

// `expected` holds one text for each launch, in order, with %EX% for the exchange folder and %DOC%
// for the backup folder.
void TestDeviceCommands::recordedRuns_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("read") << "read" << ""
                                << QStringList{kDirect + "\n-U\neeprom:r:%EX%/temp.hex:i\nstall 20"};
    // A send reads first; an avrdude that names no version gets the whole
    // image, and the same run reads everything back. A full send asks nothing.
    const QString writeAndReadBack = kDirect + "\n-U\neeprom:w:%EX%/temp.hex:i\n-U\neeprom:r:%EX%/readback.hex:i\nstall 20";
    // Three launches: the read, the question "-?", whose recorded answer is empty, and then the
    // write with its read-back in a single run.
    QTest::newRow("send") << "send" << ""
                                << QStringList{kDirect + "\n-U\neeprom:r:%EX%/temp.hex:i\nstall 20",
                                               "/opt/bq/avr/bin/avrdude\n-?\nstall 20", writeAndReadBack};
    QTest::newRow("send --full") << "send --full" << ""
                                       << QStringList{writeAndReadBack};
    // Quotes, a dollar sign and an ampersand have to arrive unchanged inside one argument. The row
    // also fixes the order of an update: back up the settings, write the flash, then read the
    // settings again.
    QTest::newRow("firmware, hostile")
        << "firmware" << "/home/ann/it's \"new\"; $(rm -rf ~) & x.hex"
        << QStringList{kDirect + "\n-U\neeprom:r:%DOC%/Tavik settings backup 2026-12-15 05-30-12.hex:i\nstall 20",
                       kDirect + "\n-U\nflash:w:/home/ann/it's \"new\"; $(rm -rf ~) & x.hex:i\nstall 20",
                       kDirect + "\n-U\neeprom:r:%EX%/temp.hex:i\nstall 20"};
    // A firmware file anywhere, named as Windows names it: the drive's colon
    // is no format letter, avrdude takes the format after the last one.
    QTest::newRow("firmware, a Windows path")
        << "firmware" << "C:\\Users\\Ann Lee\\Downloads\\tavik 1.02 & co.hex"
        << QStringList{kDirect + "\n-U\neeprom:r:%DOC%/Tavik settings backup 2026-12-15 05-30-12.hex:i\nstall 20",
                       kDirect + "\n-U\nflash:w:C:\\Users\\Ann Lee\\Downloads\\tavik 1.02 & co.hex:i\nstall 20",
                       kDirect + "\n-U\neeprom:r:%EX%/temp.hex:i\nstall 20"};
    // No -U operation at all: avrdude connects, checks the chip and leaves without touching its
    // memory.
    QTest::newRow("test connection") << "test" << "" << QStringList{kDirect + "\nstall 20"};
}

void TestDeviceCommands::recordedRuns()
{
    QFETCH(QString, operation);
    QFETCH(QString, firmware);
    QFETCH(QStringList, expected);
    Rig rig;
    const Outcome outcome = rig.perform(operation, firmware);
    QVERIFY2(outcome.ok, qPrintable(outcome.message));
    // Compares the whole lists, so a launch too many, one missing or two swapped all fail, and not
    // just a wrong argument.
    QCOMPARE(rig.runner->events, rig.resolved(expected));
}

// The old file has to be gone before avrdude starts. If it were still there, a read that failed to
// write anything could pass off the earlier content as the chip's.
void TestDeviceCommands::readNeverFindsAStaleExchangeFile()
{
    Rig rig;
    // Rig names the exchange folder but does not create it, and the old file needs a place to lie.
    QDir().mkpath(rig.transfer.setup.exchangeFolder);
    QVERIFY(fixture::writeFile(rig.transfer.exchangeFile(), "left from an earlier send\n"));
    rig.perform(QStringLiteral("read"));
    QVERIFY(!rig.runner->watchedAtRun.isEmpty());
    QCOMPARE(rig.runner->watchedAtRun.first(), QByteArray("missing"));
}

void TestDeviceCommands::sendHandsTheImageOver()
{
    Rig rig;
    QVERIFY(rig.perform(QStringLiteral("send")).ok);
    // The last run of a send is the one that writes. What it finds in the exchange file has to be
    // the image's text, byte for byte.
    QCOMPARE(rig.runner->watchedAtRun.last(), QByteArray::fromStdString(fixture::blankImage().toText()));
}

// The exit code matters in the row that exited by itself. Where the run was stalled or cancelled
// it is 9, and the message is expected to speak of the ending.
void TestDeviceCommands::directFailuresSayWhatHappened_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("ending");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expected");
    QTest::newRow("read, avrdude exits 1") << "read" << int(RunResult::Exited) << 1 << "exit code 1";
    QTest::newRow("read, stalled") << "read" << int(RunResult::Stalled) << 9 << "no progress for 20 seconds";
    QTest::newRow("send, cancelled") << "send" << int(RunResult::Cancelled) << 9 << "Cancelled.";
    QTest::newRow("send, avrdude missing") << "send" << int(RunResult::FailedToStart) << 0
                                           << "could not be started (/opt/bq/avr/bin/avrdude)";
    QTest::newRow("test connection, crashed") << "test" << int(RunResult::Crashed) << 0 << "stopped unexpectedly";
}

void TestDeviceCommands::directFailuresSayWhatHappened()
{
    QFETCH(QString, operation);
    QFETCH(int, ending);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);
    Rig rig;
    // One answer, so the first launch fails. For a send that is the read that comes before any
    // write.
    rig.runner->answers << RunResult{RunResult::Ending(ending), exitCode,
                                     QStringLiteral("line 1\nline 2\n\navrdude: stk500_recv(): not responding\n")};
    const Outcome outcome = rig.perform(operation);
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.message.contains(expected), qPrintable(outcome.message));
    QVERIFY2(outcome.message.endsWith(QStringLiteral("line 2\navrdude: stk500_recv(): not responding")),
             qPrintable(outcome.message));
}

// The backup is the way back if an update loses the settings, so a failed one has to stop the
// update.
void TestDeviceCommands::failedBackupMeansNoFlash()
{
    Rig rig;
    rig.runner->answers << RunResult{RunResult::Exited, 1, QStringLiteral("no answer")};
    const Outcome outcome = rig.perform(QStringLiteral("firmware"), QStringLiteral("/tmp/fw.hex"));
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.message.contains(QStringLiteral("firmware was not written")), qPrintable(outcome.message));
    // The single event is the backup's read. A second one would mean that the flash was started
    // all the same.
    QCOMPARE(rig.runner->events.size(), 1);
}

void TestDeviceCommands::noExchangeFolderMeansNothingRuns_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("read") << "read";
    QTest::newRow("send") << "send";
    QTest::newRow("send --full") << "send --full";
    // The check after a flash needs it: nothing is flashed without it.
    QTest::newRow("firmware") << "firmware";
}

// The folder has to be tried before the first launch: the outcome names the folder it could not
// make, and the runner has recorded nothing.
void TestDeviceCommands::noExchangeFolderMeansNothingRuns()
{
    QFETCH(QString, operation);
    Rig rig;
    // A file where the folder should be: it cannot be created.
    const QString blocker = rig.dir.filePath(QStringLiteral("file"));
    // A path that leads through an ordinary file cannot be created by anyone, not even root, so
    // this fails the same way for every user.
    QVERIFY(fixture::writeFile(blocker, "x"));
    rig.transfer.setup.exchangeFolder = blocker + QStringLiteral("/exchange");
    // The firmware name matters for the "firmware" row; perform ignores it for the others.
    const Outcome outcome = rig.perform(operation, QStringLiteral("%DOC%/fw.hex"));
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.message.contains(rig.transfer.setup.exchangeFolder), qPrintable(outcome.message));
    QVERIFY(rig.runner->events.isEmpty());
}

// Advice about drivers is worth asking Windows for when two things come together: the programmer
// is a USBasp, and avrdude could not reach it. The last two rows each break one of these
// conditions.
void TestDeviceCommands::driverAdviceWhenTheUsbaspIsUnreachable_data()
{
    QTest::addColumn<QString>("programmer");
    QTest::addColumn<QString>("avrdudeSaid");
    QTest::addColumn<bool>("asked");      // whether the devices Windows lists were asked for
    QTest::addColumn<QString>("expected"); // the message opens with it
    const QString notFound = QStringLiteral("avrdude: error: cannot find USB device with vid=0x16c0 pid=0x5dc");
    QTest::newRow("usbasp not found: driver advice") << "usbasp" << notFound << true
                                                     << "The USBasp programmer is plugged in but has no driver.";
    QTest::newRow("usbasp refused: driver advice") << "usbasp" << "avrdude: cannot open USB device: Access denied"
                                                   << true << "The USBasp programmer is plugged in but has no driver.";
    // The chip, not the programmer: Windows' devices have nothing to add.
    QTest::newRow("wrong chip: not asked")
        << "usbasp" << "avrdude: device signature = 0x1e950f\navrdude: Expected signature for ATmega1284P is 1E 97 05"
        << false << "This is not a Tavik";
    // The output is the same as in the first row, so the programmer's name alone has to keep the
    // devices from being asked for.
    QTest::newRow("serial programmer: not asked") << "arduino" << notFound << false << "No USBasp programmer found.";
}

void TestDeviceCommands::driverAdviceWhenTheUsbaspIsUnreachable()
{
    QFETCH(QString, programmer);
    QFETCH(QString, avrdudeSaid);
    QFETCH(bool, asked);
    QFETCH(QString, expected);
    Rig rig;
    // Replaces the default words whole, so each row states its programmer even when it is the
    // USBasp.
    rig.transfer.setup.avrdude.programmer = {QStringLiteral("-c"), programmer, QStringLiteral("-P"), QStringLiteral("usb")};
    bool wasAsked = false;
    // Takes the place of asking Windows. It notes that it was called and lists one device, whose
    // id carries the same vendor and product numbers that avrdude's message names.
    rig.transfer.setup.usbDevices = [&] {
        wasAsked = true;
        return UsbEnumeration{true, QString(), {{QStringLiteral("USB\\VID_16C0&PID_05DC\\1"), QString(), 28}}};
    };
    rig.runner->answers << RunResult{RunResult::Exited, 1, avrdudeSaid};
    const Outcome outcome = rig.perform(QStringLiteral("test"));
    QVERIFY(!outcome.ok);
    QCOMPARE(wasAsked, asked);
    QVERIFY2(outcome.message.startsWith(expected), qPrintable(outcome.message));
    // A udev rule belongs to Linux and would only mislead beside advice about a Windows driver.
    QVERIFY(!rig.transfer.lastDiagnosis().offerUdevRule);
}

// A full bar has 50 marks, so each # is worth 2 percent. The rows expect the phase and percentage
// of the last bar seen.
void TestDeviceCommands::progressBars_data()
{
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<QString>("phase");
    QTest::addColumn<int>("percent");
    const QString full = QStringLiteral("Reading | ") + QString(50, QLatin1Char('#')) + QStringLiteral(" | 100% 0.08s\n");
    QTest::newRow("whole bar at once") << QStringList{full} << "Reading" << 100;
    // The word and the bar are both cut between chunks. Joined, they read "Writing | ####", and 4
    // marks make 8 percent.
    QTest::newRow("bar under way, cut mid-word")
        << QStringList{"avrdude: writing eeprom\n\nWri", "ting | ###", "#"} << "Writing" << 8;
    // The finished bar of the write must not hide the one that follows: 6 marks of "Reading" make
    // 12 percent.
    QTest::newRow("write then verify")
        << QStringList{"Writing | " + QString(50, '#') + " | 100% 1s\n\nReading | ######"} << "Reading" << 12;
    QTest::newRow("a message with bars is no progress bar")
        << QStringList{"avrdude: a | b | c ### done\n"} << "" << 0;
}

// One parser gets all the chunks in turn, so it has to carry an unfinished line over from one feed
// to the next.
void TestDeviceCommands::progressBars()
{
    QFETCH(QStringList, chunks);
    QFETCH(QString, phase);
    QFETCH(int, percent);
    ProgressParser parser;
    for (const QString &chunk : chunks)
        parser.feed(chunk);
    QCOMPARE(parser.phase, phase);
    QCOMPARE(parser.percent, percent);
}

void TestDeviceCommands::programmerOptions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words"); // empty: the USBasp default stays
    // Unset and blank text both have to give no options at all, as opposed to an empty list, which
    // would leave avrdude without a programmer.
    QTest::newRow("unset") << QString() << QStringList{};
    QTest::newRow("blank") << QStringLiteral("  \t ") << QStringList{};
    QTest::newRow("arduino as ISP") << QStringLiteral("-c stk500v1 -P COM3 -b 19200")
                                    << QStringList{"-c", "stk500v1", "-P", "COM3", "-b", "19200"};
    // Quotes keep the space inside one word and are themselves dropped.
    QTest::newRow("quoted port") << QStringLiteral("-c arduino -P \"/dev/serial/by-id/usb Tavik\"")
                                 << QStringList{"-c", "arduino", "-P", "/dev/serial/by-id/usb Tavik"};
    // Words for avrdude, never a shell: nothing in them runs.
    QTest::newRow("shell characters") << QStringLiteral("-c usbasp; rm -rf $HOME")
                                      << QStringList{"-c", "usbasp;", "rm", "-rf", "$HOME"};
}

void TestDeviceCommands::programmerOptions()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    const std::optional<QStringList> options = bq::programmerOptions(text);
    // An empty list in the row stands for "no value". The call above needs its bq:: because inside
    // the class the plain name means the test slot.
    QCOMPARE(options.has_value(), !words.isEmpty());
    if (options)
        QCOMPARE(*options, words);
}

// The rows go from stored settings and an environment text to the words given to avrdude. Where
// the stored choice cannot be used, the USBasp is expected.
void TestDeviceCommands::rememberedProgrammer_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QStringList>("inUse");
    const QStringList usbasp{"-c", "usbasp", "-P", "usb"};
    QTest::newRow("nothing stored: the USBasp") << QVariantMap{} << QString() << usbasp;
    QTest::newRow("Arduino as ISP on COM3")
        << QVariantMap{{"programmer/id", "stk500v1"}, {"programmer/port", "COM3"}, {"programmer/baud", 19200}}
        << QString() << QStringList{"-c", "stk500v1", "-P", "COM3", "-b", "19200"};
    // The text after COM3 stays part of the port's name, so it cannot add an operation. A stored
    // baud of 0 means that no -b is given.
    QTest::newRow("a port name is one argument, never a command")
        << QVariantMap{{"programmer/id", "stk500v1"}, {"programmer/port", "COM3 -U flash:w:x.hex"}, {"programmer/baud", 0}}
        << QString() << QStringList{"-c", "stk500v1", "-P", "COM3 -U flash:w:x.hex"};
    // USB programmers take no port or baud, whatever is stored beside them.
    QTest::newRow("USBtinyISP") << QVariantMap{{"programmer/id", "usbtiny"}, {"programmer/port", "COM3"}, {"programmer/baud", 19200}}
                                << QString() << QStringList{"-c", "usbtiny", "-P", "usb"};
    // The id has to be one of the known programmers. Otherwise text from the settings, here one
    // that looks like an option, would end up in the command.
    QTest::newRow("unknown programmer: the USBasp") << QVariantMap{{"programmer/id", "-x"}} << QString() << usbasp;
    QTest::newRow("serial programmer without port: the USBasp")
        << QVariantMap{{"programmer/id", "stk500v1"}, {"programmer/port", ""}} << QString() << usbasp;
    QTest::newRow("BQ_PROGRAMMER wins")
        << QVariantMap{{"programmer/id", "stk500v1"}, {"programmer/port", "COM3"}, {"programmer/baud", 19200}}
        << "-c avrispmkII -P usb" << QStringList{"-c", "avrispmkII", "-P", "usb"};
}

void TestDeviceCommands::rememberedProgrammer()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QString, environment);
    QFETCH(QStringList, inUse);
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    // Written through an INI file as the program's own settings would be, so a number such as
    // 19200 may come back as text and still has to work.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        settings.setValue(it.key(), it.value());
    // The variable belongs to the whole process. It is put back before the first comparison, since
    // a failing QCOMPARE returns at once and would leave it set for the rows that follow. An empty
    // text has to count like an unset variable.
    const QByteArray before = qgetenv("BQ_PROGRAMMER");
    qputenv("BQ_PROGRAMMER", environment.toUtf8());
    const QStringList got = programmerInUse(settings);
    qputenv("BQ_PROGRAMMER", before);
    QCOMPARE(got, inUse);
    // What is remembered reads back as it was chosen.
    const ProgrammerChoice choice = bq::rememberedProgrammer(settings);
    // A second, fresh file, so that what is read back comes from rememberProgrammer and not from
    // the values the row stored.
    QSettings again(dir.filePath(QStringLiteral("again.ini")), QSettings::IniFormat);
    rememberProgrammer(again, choice);
    QCOMPARE(bq::rememberedProgrammer(again), choice);
}


// Windows' avrdude reads its arguments in the ANSI code page: a user folder
// outside it must reach it as plain names in the folder it starts in, the
// files elsewhere copied in (config, firmware) or out (the backup).
void TestDeviceCommands::plainNamesReachAvrdude_data()
{
    QTest::addColumn<QString>("user"); // the folder holding everything, under the rig's
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("expected");

    // The program keeps its full path, since that is for the system to start and not for avrdude
    // to read. The config after -C becomes a bare name.
    const QString plain = QStringLiteral("%PROG%/avrdude\n-C\navrdude.conf\n-p\nm1284p\n-c\nusbasp\n-P\nusb");
    const QString in = QStringLiteral("\nin %EX%\nstall 20");
    const QString user = QStringLiteral("Łukasz 田中");
    QTest::newRow("read") << user << "read" << QStringList{plain + "\n-U\neeprom:r:temp.hex:i" + in};
    QTest::newRow("send --full") << user << "send --full"
                                 << QStringList{plain + "\n-U\neeprom:w:temp.hex:i\n-U\neeprom:r:readback.hex:i" + in};
    QTest::newRow("firmware") << user << "firmware"
                              << QStringList{plain + "\n-U\neeprom:r:avrdude-out-1.hex:i" + in,
                                             plain + "\n-U\nflash:w:avrdude-in-1.hex:i" + in,
                                             plain + "\n-U\neeprom:r:temp.hex:i" + in};
    QTest::newRow("test connection") << user << "test" << QStringList{plain + in};
    // Plain ASCII paths reach avrdude as they are.
    const QString given = QStringLiteral("%PROG%/avrdude\n-C\n%PROG%/avrdude.conf\n-p\nm1284p\n-c\nusbasp\n-P\nusb");
    // The space in "Ann Lee" is plain ASCII and needs no copy. The run still starts in the
    // exchange folder, which does no harm to full paths.
    QTest::newRow("ASCII folders, firmware") << "Ann Lee" << "firmware"
        << QStringList{given + "\n-U\neeprom:r:%DOC%/Tavik settings backup 2026-12-15 05-30-12.hex:i" + in,
                       given + "\n-U\nflash:w:%FW%:i" + in, given + "\n-U\neeprom:r:%EX%/temp.hex:i" + in};
}

// Besides the commands this checks the files around them: the copies have to hold the right
// content during the run, the backup has to arrive in its real place, and the copies have to be
// gone afterwards.
void TestDeviceCommands::plainNamesReachAvrdude()
{
    QFETCH(QString, user);
    QFETCH(QString, operation);
    QFETCH(QStringList, expected);
    Rig rig;
    const QDir home(rig.dir.filePath(user));
    DeviceSetup &s = rig.transfer.setup;
    // Turns on what is needed for Windows' avrdude by hand, so the behaviour can be tested on any
    // system.
    s.plainNames = true;
    s.exchangeFolder = home.filePath(QStringLiteral("AppData/Local/brisko-quarnel"));
    s.backupFolder = home.filePath(QStringLiteral("Documents"));
    const QString program = home.filePath(QStringLiteral("Downloads/brisko-quarnel/avr/bin"));
    QVERIFY(QDir().mkpath(program));
    s.avrdude.program = program + QStringLiteral("/avrdude");
    s.avrdude.config = program + QStringLiteral("/avrdude.conf");
    // Unlike in the other tests the config has to exist here, because it is copied. Its text is
    // what configAtRun is compared with below.
    QVERIFY(fixture::writeFile(s.avrdude.config, "# the parts\n"));
    const QString firmware = home.filePath(QStringLiteral("Downloads/Tavik firmware 1.02.hex"));
    QVERIFY(fixture::writeFile(firmware, ":00000001FF\n"));
    // Read-only, as a file from a read-only share may be: so is its copy,
    // which Windows would refuse to delete.
    QVERIFY(QFile::setPermissions(firmware, QFile::ReadOwner | QFile::ReadUser));
    // Rig had worked this path out from the first exchange folder, which has been replaced since.
    rig.runner->watchedFile = rig.transfer.exchangeFile();
    // One data record with the bytes 11 22 at address 0. It differs from the firmware's text, so a
    // backup and a flash that got mixed up would be noticed.
    rig.runner->chip = ":020000001122CB\n:00000001FF\n";

    const Outcome outcome =
        operation == QLatin1String("firmware") ? rig.transfer.updateFirmware(firmware, kNow) : rig.perform(operation);
    QVERIFY2(outcome.ok, qPrintable(outcome.message));
    QStringList events = rig.resolved(expected);
    // resolved knows %EX% and %DOC%; these two placeholders exist in this test alone and are
    // filled in here.
    for (QString &e : events)
        e.replace(QStringLiteral("%PROG%"), program).replace(QStringLiteral("%FW%"), firmware);
    QCOMPARE(rig.runner->events, events);
    // The recorder opened the config by the name given to avrdude, from the folder it starts in,
    // so equal content shows that the copy was in place for each run.
    for (const QByteArray &config : rig.runner->configAtRun)
        QCOMPARE(config, QByteArray("# the parts\n"));
    // The flash has to have been given the firmware's own content, and the chip's has to have
    // reached the backup's real name. The message names that file too, since the plain name means
    // nothing to the user and is gone by then.
    if (operation == QLatin1String("firmware")) {
        QCOMPARE(rig.runner->flashed, QByteArray(":00000001FF\n"));
        QCOMPARE(fixture::readFile(rig.transfer.backupFile(kNow)), rig.runner->chip);
        QVERIFY2(outcome.message.contains(rig.transfer.backupFile(kNow)), qPrintable(outcome.message));
    }
    // Only the exchange and read-back files stay; no copy is left behind.
    const QStringList left = QDir(s.exchangeFolder).entryList(QDir::Files);
    // Either name may be missing: a connection test, for one, leaves no file at all. The check is
    // that nothing else is there.
    for (const QString &name : left)
        QVERIFY2(name == QLatin1String("temp.hex") || name == QLatin1String("readback.hex"), qPrintable(name));
}

// Runs with a core application and no display, since no window is involved in these tests.
QTEST_GUILESS_MAIN(TestDeviceCommands)
#include "test_device_commands.moc"
