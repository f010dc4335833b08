// The exact commands each system starts to reach the controller, for ordinary
// and hostile file names, recorded through the runner instead of run.
#include "image_fixture.h"
#include "transfer/command_lines.h"
#include "transfer/device_transfer.h"
#include "transfer/programmer_options.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace bq;
using Style = DeviceSetup::Style;

Q_DECLARE_METATYPE(bq::DeviceSetup::Style)

namespace {

// Records what would be started, answers every run with `answers` in turn
// (success when they run out), and notes what the exchange file held.
class RecordingRunner : public ProgramRunner {
public:
    QString watchedFile;
    QStringList events;
    QList<QByteArray> watchedAtRun; // file content at each run; "missing" when absent
    QList<RunResult> answers;
    QByteArray chip = ":00000001FF\n";
    // The console's read script: what it leaves in the exchange file, and
    // after how many seconds; never when negative.
    QByteArray consoleLeaves = chip;
    int consoleTakes = 4;

    RunResult run(const Launch &l) override
    {
        if (l.nativeArguments.contains(QLatin1String("read_settings.bat")))
            consoleReadIn = consoleTakes;
        QString text = l.program;
        for (const QString &a : l.arguments)
            text += QStringLiteral("\n") + a;
        if (!l.nativeArguments.isEmpty())
            text += QStringLiteral("\nnative ") + l.nativeArguments;
        if (l.stallSeconds)
            text += QStringLiteral("\nstall %1").arg(l.stallSeconds);
        events << text;
        QFile f(watchedFile);
        watchedAtRun << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing"));
        f.close();
        // A direct write keeps the file as the chip's content, and a read
        // leaves that behind, as avrdude does (at first an empty EEPROM).
        for (const QString &a : l.arguments) {
            if (a.startsWith(QLatin1String("eeprom:w:")))
                chip = fixture::readFile(a.mid(9).chopped(2));
            if (a.startsWith(QLatin1String("eeprom:r:")))
                fixture::writeFile(a.mid(9).chopped(2), chip);
        }
        return answers.isEmpty() ? RunResult{} : answers.takeFirst();
    }
    void pause(int seconds) override
    {
        events << QStringLiteral("pause %1").arg(seconds);
        if (consoleReadIn < 0)
            return;
        consoleReadIn -= seconds;
        if (consoleReadIn <= 0) {
            fixture::writeFile(watchedFile, consoleLeaves);
            consoleReadIn = -1;
        }
    }
    void cancel() override {}

private:
    int consoleReadIn = -1;
};

const QDateTime kNow(QDate(2026, 12, 15), QTime(5, 30, 12));

struct Rig {
    QTemporaryDir dir;
    DeviceTransfer transfer{DeviceSetup{}};
    RecordingRunner *runner = nullptr;

    explicit Rig(Style style)
    {
        DeviceSetup &s = transfer.setup;
        s.style = style;
        s.workingFolder = dir.filePath(QStringLiteral("work"));
        s.pathAvr = QStringLiteral("/Applications/Brisko Quarnel.app/Contents/MacOS/avr/bin/");
        s.exchangeFolder = style == Style::Console ? s.workingFolder : dir.filePath(QStringLiteral("exchange"));
        s.backupFolder = dir.filePath(QStringLiteral("docs"));
        s.avrdude.program = QStringLiteral("/opt/bq/avr/bin/avrdude");
        s.avrdude.config = QStringLiteral("/opt/bq/avr/bin/avrdude.conf");
        QDir().mkpath(s.workingFolder);
        auto r = std::make_unique<RecordingRunner>();
        runner = r.get();
        runner->watchedFile = transfer.exchangeFile();
        transfer.setRunner(std::move(r));
    }
    // Puts the rig's folders in for the placeholders of an expected text.
    // The folders put in; a path inside {native:...} is written the way
    // this system writes paths for cmd (backslashes on Windows).
    QStringList resolved(QStringList texts) const
    {
        static const QRegularExpression native(QStringLiteral("\\{native:([^}]*)\\}"));
        for (QString &t : texts) {
            t.replace(QStringLiteral("%WORK%"), transfer.setup.workingFolder);
            t.replace(QStringLiteral("%EX%"), transfer.setup.exchangeFolder);
            t.replace(QStringLiteral("%DOC%"), transfer.setup.backupFolder);
            for (QRegularExpressionMatch m = native.match(t); m.hasMatch(); m = native.match(t))
                t.replace(m.capturedStart(), m.capturedLength(), QDir::toNativeSeparators(m.captured(1)));
        }
        return texts;
    }
    Outcome perform(const QString &operation, const QString &firmware = {})
    {
        if (operation == QLatin1String("read"))
            return transfer.readSettings();
        if (operation == QLatin1String("send"))
            return transfer.sendSettings(fixture::blankImage());
        if (operation == QLatin1String("send --full"))
            return transfer.sendSettings(fixture::blankImage(), true);
        if (operation == QLatin1String("firmware"))
            return transfer.updateFirmware(resolved({firmware}).first(), kNow);
        return transfer.testConnection();
    }
};

const QString kDoScript = QStringLiteral("tell application \"Terminal\" to do script ");
const QString kActivate = QStringLiteral("tell application \"Terminal\" to activate");
const QString kClose = QStringLiteral(
    "tell application \"System Events\" to tell process \"Terminal\" to keystroke \"w\" using command down");
const QString kMacAvrdude = QStringLiteral("'/Applications/Brisko Quarnel.app/Contents/MacOS/avr/bin/avrdude' -C "
                                           "'/Applications/Brisko Quarnel.app/Contents/MacOS/avr/bin/avrdude.conf' "
                                           "-p m1284p -P usb -c usbasp");

QString terminalRun(const QString &scriptedCommand)
{
    return QStringLiteral("/usr/bin/osascript\n-e\n") + kDoScript + scriptedCommand
        + QStringLiteral("\n-e\n") + kActivate;
}
QString delay(int s) { return QStringLiteral("/usr/bin/osascript\n-e\ntell application \"System Events\" to delay %1").arg(s); }
const QString kCloseRun = QStringLiteral("/usr/bin/osascript\n-e\n") + kClose;
const QString kDirect = QStringLiteral("/opt/bq/avr/bin/avrdude\n-C\n/opt/bq/avr/bin/avrdude.conf\n-p\nm1284p\n-c\nusbasp\n-P\nusb");

} // namespace

class TestDeviceCommands : public QObject {
    Q_OBJECT
private slots:
    void shellWordReachesTheShellLiterally_data();
    void shellWordReachesTheShellLiterally();
    void appleScriptLiteral_data();
    void appleScriptLiteral();
    void consoleCommand_data();
    void consoleCommand();
    void consoleRefusesWhatCmdCannotCarry_data();
    void consoleRefusesWhatCmdCannotCarry();
    void recordedRuns_data();
    void recordedRuns();
    void readNeverFindsAStaleExchangeFile_data();
    void readNeverFindsAStaleExchangeFile();
    void consoleReadWaitsForItsFile_data();
    void consoleReadWaitsForItsFile();
    void sendHandsTheImageOver_data();
    void sendHandsTheImageOver();
    void consoleFirmwareMustLieInTheWorkingFolder();
    void consoleFirmwareNameCmdCannotCarry();
    void directFailuresSayWhatHappened_data();
    void directFailuresSayWhatHappened();
    void failedBackupMeansNoFlash();
    void noExchangeFolderMeansNothingRuns_data();
    void noExchangeFolderMeansNothingRuns();
    void progressBars_data();
    void progressBars();
    void programmerOptions_data();
    void programmerOptions();
};

void TestDeviceCommands::shellWordReachesTheShellLiterally_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("ordinary") << "/Users/ann/fw.hex" << "'/Users/ann/fw.hex'";
    QTest::newRow("blanks") << "/Users/ann/my fw.hex" << "'/Users/ann/my fw.hex'";
    QTest::newRow("single quote") << "it's.hex" << "'it'\\''s.hex'";
    QTest::newRow("double quotes") << "a \"b\".hex" << "'a \"b\".hex'";
    QTest::newRow("semicolon and ampersand") << "a; rm x & b.hex" << "'a; rm x & b.hex'";
    QTest::newRow("command substitution") << "$(touch pwned)`id`.hex" << "'$(touch pwned)`id`.hex'";
    QTest::newRow("backslash and star") << "a\\b*.hex" << "'a\\b*.hex'";
}

void TestDeviceCommands::shellWordReachesTheShellLiterally()
{
    QFETCH(QString, word);
    QFETCH(QString, quoted);
    QCOMPARE(shellQuoted(word), quoted);
#ifndef Q_OS_WIN
    // And a real shell gives back the name as one argument.
    QProcess sh;
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s|' ") + quoted});
    QVERIFY(sh.waitForFinished());
    QCOMPARE(QString::fromUtf8(sh.readAllStandardOutput()), word + QLatin1Char('|'));
#endif
}

void TestDeviceCommands::appleScriptLiteral_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("literal");
    QTest::newRow("ordinary") << "'/a/avrdude' -U 'eeprom:r:/a/temp.hex:i'"
                              << "\"'/a/avrdude' -U 'eeprom:r:/a/temp.hex:i'\"";
    QTest::newRow("double quotes") << "'say \"hi\".hex'" << "\"'say \\\"hi\\\".hex'\"";
    QTest::newRow("backslash before quote") << "'a\\\"b'" << "\"'a\\\\\\\"b'\"";
    QTest::newRow("shell-escaped single quote") << "'it'\\''s'" << "\"'it'\\\\''s'\"";
}

void TestDeviceCommands::appleScriptLiteral()
{
    QFETCH(QString, text);
    QFETCH(QString, literal);
    QCOMPARE(bq::appleScriptLiteral(text), literal);
}

void TestDeviceCommands::consoleCommand_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("command");
    QTest::newRow("read") << "bin\\read_settings.bat" << QStringList{}
                          << "start \"\" cmd /k \"bin\\read_settings.bat\"";
    QTest::newRow("firmware, ordinary stem") << "bin\\update_firmware.bat" << QStringList{"tavik_1_02"}
                                             << "start \"\" cmd /k \"\"bin\\update_firmware.bat\" \"tavik_1_02\"\"";
    QTest::newRow("firmware, blanks") << "bin\\update_firmware.bat" << QStringList{"tavik 1.02", "C:\\Docs\\b.hex"}
                                      << "start \"\" cmd /k \"\"bin\\update_firmware.bat\" \"tavik 1.02\" "
                                         "\"C:\\Docs\\b.hex\"\"";
    QTest::newRow("firmware, cmd specials") << "bin\\update_firmware.bat" << QStringList{"a&b|c<d>e(f)^g;$(h)"}
                                            << "start \"\" cmd /k \"\"bin\\update_firmware.bat\" "
                                               "\"a^&b^|c^<d^>e^(f^)^^g;$^(h^)\"\"";
}

void TestDeviceCommands::consoleCommand()
{
    QFETCH(QString, script);
    QFETCH(QStringList, arguments);
    QFETCH(QString, command);
    QCOMPARE(bq::consoleCommand(script, arguments), command);
}

void TestDeviceCommands::consoleRefusesWhatCmdCannotCarry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("carried");
    QTest::newRow("ordinary") << "tavik 1.02 (new) & more; $(x)" << true;
    QTest::newRow("percent") << "fw%PATH%" << false;
    QTest::newRow("double quote") << "fw\"x" << false;
    QTest::newRow("line break") << "fw\nx" << false;
}

void TestDeviceCommands::consoleRefusesWhatCmdCannotCarry()
{
    QFETCH(QString, text);
    QFETCH(bool, carried);
    QCOMPARE(consoleCarries(text), carried);
}

void TestDeviceCommands::recordedRuns_data()
{
    QTest::addColumn<Style>("style");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QStringList>("expected");

    const QString cmd = QStringLiteral("cmd.exe\nnative /c start \"\" cmd /k ");
    QTest::newRow("windows read") << Style::Console << "read" << ""
                                  << QStringList{cmd + "\"bin\\read_settings.bat\"", "pause 4"};
    QTest::newRow("windows send") << Style::Console << "send" << ""
                                  << QStringList{cmd + "\"bin\\write_settings.bat\""};
    QTest::newRow("windows firmware") << Style::Console << "firmware" << "%WORK%/tavik 1.02 & co.hex"
                                      << QStringList{cmd + "\"\"bin\\update_firmware.bat\" \"tavik 1.02 ^& co\" "
                                                           "\"{native:%DOC%/Tavik settings backup 2026-12-15 05-30-12.hex}\"\""};
    QTest::newRow("windows test connection")
        << Style::Console << "test" << ""
        << QStringList{cmd + "\"avr\\bin\\avrdude.exe -C avr\\bin\\avrdude.conf -p m1284p -P usb -c usbasp\""};

    QTest::newRow("macos read") << Style::Terminal << "read" << ""
                                << QStringList{terminalRun("\"" + kMacAvrdude + " -U 'eeprom:r:%EX%/temp.hex:i'\""),
                                               delay(4), kCloseRun};
    QTest::newRow("macos send") << Style::Terminal << "send" << ""
                                << QStringList{terminalRun("\"" + kMacAvrdude + " -U 'eeprom:w:%EX%/temp.hex:i'\""),
                                               delay(52), kCloseRun};
    QTest::newRow("macos firmware, ordinary")
        << Style::Terminal << "firmware" << "/Users/ann/fw.hex"
        << QStringList{terminalRun("\"" + kMacAvrdude
                                   + " -U 'eeprom:r:%DOC%/Tavik settings backup 2026-12-15 05-30-12.hex:i' && "
                                   + kMacAvrdude + " -U 'flash:w:/Users/ann/fw.hex:i'\"")};
    QTest::newRow("macos firmware, hostile")
        << Style::Terminal << "firmware" << "/Users/ann/it's \"new\"; $(rm -rf ~) & \\x.hex"
        << QStringList{terminalRun("\"" + kMacAvrdude
                                   + " -U 'eeprom:r:%DOC%/Tavik settings backup 2026-12-15 05-30-12.hex:i' && "
                                   + kMacAvrdude
                                   + " -U 'flash:w:/Users/ann/it'\\\\''s \\\"new\\\"; $(rm -rf ~) & \\\\x.hex:i'\"")};
    QTest::newRow("macos test connection") << Style::Terminal << "test" << ""
                                           << QStringList{terminalRun("\"" + kMacAvrdude + "\"")};

    QTest::newRow("linux read") << Style::Direct << "read" << ""
                                << QStringList{kDirect + "\n-U\neeprom:r:%EX%/temp.hex:i\nstall 20"};
    // A send reads first; an avrdude that names no version gets the whole
    // image, and the same run reads everything back. A full send asks nothing.
    const QString writeAndReadBack = kDirect + "\n-U\neeprom:w:%EX%/temp.hex:i\n-U\neeprom:r:%EX%/readback.hex:i\nstall 20";
    QTest::newRow("linux send") << Style::Direct << "send" << ""
                                << QStringList{kDirect + "\n-U\neeprom:r:%EX%/temp.hex:i\nstall 20",
                                               "/opt/bq/avr/bin/avrdude\n-?\nstall 20", writeAndReadBack};
    QTest::newRow("linux send --full") << Style::Direct << "send --full" << ""
                                       << QStringList{writeAndReadBack};
    QTest::newRow("linux firmware, hostile")
        << Style::Direct << "firmware" << "/home/ann/it's \"new\"; $(rm -rf ~) & x.hex"
        << QStringList{kDirect + "\n-U\neeprom:r:%DOC%/Tavik settings backup 2026-12-15 05-30-12.hex:i\nstall 20",
                       kDirect + "\n-U\nflash:w:/home/ann/it's \"new\"; $(rm -rf ~) & x.hex:i\nstall 20",
                       kDirect + "\n-U\neeprom:r:%EX%/temp.hex:i\nstall 20"};
    QTest::newRow("linux test connection") << Style::Direct << "test" << "" << QStringList{kDirect + "\nstall 20"};
}

void TestDeviceCommands::recordedRuns()
{
    QFETCH(Style, style);
    QFETCH(QString, operation);
    QFETCH(QString, firmware);
    QFETCH(QStringList, expected);
    Rig rig(style);
    const Outcome outcome = rig.perform(operation, firmware);
    QVERIFY2(outcome.ok, qPrintable(outcome.message));
    QCOMPARE(rig.runner->events, rig.resolved(expected));
}

void TestDeviceCommands::readNeverFindsAStaleExchangeFile_data()
{
    QTest::addColumn<Style>("style");
    // What the programmer finds: on Windows the file is emptied rather than
    // removed, as an installed program's users may write it but not add it.
    QTest::addColumn<QByteArray>("atRun");
    QTest::newRow("windows") << Style::Console << QByteArray("");
    QTest::newRow("macos") << Style::Terminal << QByteArray("missing");
    QTest::newRow("linux") << Style::Direct << QByteArray("missing");
}

void TestDeviceCommands::readNeverFindsAStaleExchangeFile()
{
    QFETCH(Style, style);
    QFETCH(QByteArray, atRun);
    Rig rig(style);
    QDir().mkpath(rig.transfer.setup.exchangeFolder);
    QVERIFY(fixture::writeFile(rig.transfer.exchangeFile(), "left from an earlier send\n"));
    rig.perform(QStringLiteral("read"));
    QVERIFY(!rig.runner->watchedAtRun.isEmpty());
    QCOMPARE(rig.runner->watchedAtRun.first(), atRun);
}

void TestDeviceCommands::consoleReadWaitsForItsFile_data()
{
    QTest::addColumn<int>("takes");        // seconds until the script leaves its file; -1 never
    QTest::addColumn<QByteArray>("leaves"); // what it leaves
    QTest::addColumn<QStringList>("pauses");
    const QByteArray settings = fixture::joined(fixture::blankImage().newLines);
    const QStringList fixedWait{"pause 4"};
    QTest::newRow("within the fixed wait") << 3 << settings << fixedWait;
    QTest::newRow("slower programmer") << 7 << settings << fixedWait + QStringList{"pause 1", "pause 1", "pause 1"};
    // The script leaves a blank line when avrdude failed: no minute's wait.
    QTest::newRow("avrdude failed") << 2 << QByteArray("\r\n") << fixedWait + QStringList{"pause 1"};
    QStringList minute = fixedWait;
    for (int s = 4; s < 60; ++s)
        minute << "pause 1";
    QTest::newRow("nothing comes: a minute at most") << -1 << QByteArray() << minute;
}

void TestDeviceCommands::consoleReadWaitsForItsFile()
{
    QFETCH(int, takes);
    QFETCH(QByteArray, leaves);
    QFETCH(QStringList, pauses);
    Rig rig(Style::Console);
    rig.runner->consoleTakes = takes;
    rig.runner->consoleLeaves = leaves;
    QVERIFY(rig.perform(QStringLiteral("read")).ok);
    QCOMPARE(rig.runner->events.mid(1), pauses);
    QCOMPARE(fixture::readFile(rig.transfer.exchangeFile()), leaves);
}

void TestDeviceCommands::sendHandsTheImageOver_data() { readNeverFindsAStaleExchangeFile_data(); }

void TestDeviceCommands::sendHandsTheImageOver()
{
    QFETCH(Style, style);
    Rig rig(style);
    QVERIFY(rig.perform(QStringLiteral("send")).ok);
    QCOMPARE(rig.runner->watchedAtRun.last(), QByteArray::fromStdString(fixture::blankImage().toText()));
}

void TestDeviceCommands::consoleFirmwareMustLieInTheWorkingFolder()
{
    // The script gets only the stem, so a file elsewhere would silently
    // flash a same-named file from the working folder.
    Rig rig(Style::Console);
    const Outcome outcome = rig.perform(QStringLiteral("firmware"), QStringLiteral("%DOC%/fw.hex"));
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.message.contains(QDir::toNativeSeparators(rig.transfer.setup.workingFolder)),
             qPrintable(outcome.message));
    QVERIFY(rig.runner->events.isEmpty());
}

void TestDeviceCommands::consoleFirmwareNameCmdCannotCarry()
{
    Rig rig(Style::Console);
    const Outcome outcome = rig.perform(QStringLiteral("firmware"), QStringLiteral("%WORK%/fw 100%.hex"));
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.message.contains(QStringLiteral("fw 100%.hex")), qPrintable(outcome.message));
    QVERIFY(rig.runner->events.isEmpty());
}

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
    Rig rig(Style::Direct);
    rig.runner->answers << RunResult{RunResult::Ending(ending), exitCode,
                                     QStringLiteral("line 1\nline 2\n\navrdude: stk500_recv(): not responding\n")};
    const Outcome outcome = rig.perform(operation);
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.message.contains(expected), qPrintable(outcome.message));
    QVERIFY2(outcome.message.endsWith(QStringLiteral("line 2\navrdude: stk500_recv(): not responding")),
             qPrintable(outcome.message));
}

void TestDeviceCommands::failedBackupMeansNoFlash()
{
    Rig rig(Style::Direct);
    rig.runner->answers << RunResult{RunResult::Exited, 1, QStringLiteral("no answer")};
    const Outcome outcome = rig.perform(QStringLiteral("firmware"), QStringLiteral("/tmp/fw.hex"));
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.message.contains(QStringLiteral("firmware was not written")), qPrintable(outcome.message));
    QCOMPARE(rig.runner->events.size(), 1);
}

void TestDeviceCommands::noExchangeFolderMeansNothingRuns_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("send") << "send";
    QTest::newRow("send --full") << "send --full";
}

void TestDeviceCommands::noExchangeFolderMeansNothingRuns()
{
    QFETCH(QString, operation);
    Rig rig(Style::Direct);
    // A file where the folder should be: it cannot be created.
    const QString blocker = rig.dir.filePath(QStringLiteral("file"));
    QVERIFY(fixture::writeFile(blocker, "x"));
    rig.transfer.setup.exchangeFolder = blocker + QStringLiteral("/exchange");
    const Outcome outcome = rig.perform(operation);
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.message.contains(rig.transfer.setup.exchangeFolder), qPrintable(outcome.message));
    QVERIFY(rig.runner->events.isEmpty());
}

void TestDeviceCommands::progressBars_data()
{
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<QString>("phase");
    QTest::addColumn<int>("percent");
    const QString full = QStringLiteral("Reading | ") + QString(50, QLatin1Char('#')) + QStringLiteral(" | 100% 0.08s\n");
    QTest::newRow("whole bar at once") << QStringList{full} << "Reading" << 100;
    QTest::newRow("bar under way, cut mid-word")
        << QStringList{"avrdude: writing eeprom\n\nWri", "ting | ###", "#"} << "Writing" << 8;
    QTest::newRow("write then verify")
        << QStringList{"Writing | " + QString(50, '#') + " | 100% 1s\n\nReading | ######"} << "Reading" << 12;
    QTest::newRow("a message with bars is no progress bar")
        << QStringList{"avrdude: a | b | c ### done\n"} << "" << 0;
}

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
    QTest::newRow("unset") << QString() << QStringList{};
    QTest::newRow("blank") << QStringLiteral("  \t ") << QStringList{};
    QTest::newRow("arduino as ISP") << QStringLiteral("-c stk500v1 -P COM3 -b 19200")
                                    << QStringList{"-c", "stk500v1", "-P", "COM3", "-b", "19200"};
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
    QCOMPARE(options.has_value(), !words.isEmpty());
    if (options)
        QCOMPARE(*options, words);
}

QTEST_GUILESS_MAIN(TestDeviceCommands)
#include "test_device_commands.moc"
