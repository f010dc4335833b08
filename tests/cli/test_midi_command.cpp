// `brisko-quarnel midi ...` as a user runs it, through a JACK server of the
// test's own with test clients as the gear and as the Tavik.
#include "image_fixture.h"
#include "jack_server.h"
#include "midi_test_client.h"
#include "mapping/settings_map.h"
#include "model/catalogue.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <QRegularExpression>
#include <QSettings>
#include <signal.h>

using namespace bq;

namespace {

// BQ_CLI_PROGRAM must expand to a string literal, because QStringLiteral builds its text at
// compile time. Both run() and Monitor::start() launch this path.
const QString kProgram = QStringLiteral(BQ_CLI_PROGRAM);

// The status stays -1 when the program did not start, ran past the limit or crashed, so it matches
// none of the exit codes expected below.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Blocks until the program ends or 60 seconds have passed. The two output streams are kept apart,
// so a test can require that one of them is empty.
Run run(const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(kProgram, arguments);
    Run r;
    // An exit code means something only after a normal exit. After a crash or a timeout the output
    // so far is still returned, for the failure message.
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit)
        r.status = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// A user of their own: no kept choice, no gear library of the machine's.
QProcessEnvironment userEnvironment(const JackServer &server, const QTemporaryDir &home)
{
    // This is a copy: a test can change it further, as the one without a MIDI system does, and the
    // server's own environment stays as it was.
    QProcessEnvironment env = server.environment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    // A BQ_MIDI_OUT set in the shell that runs the tests would choose an output, and the row
    // expecting "Which MIDI output?" would fail.
    env.remove(QStringLiteral("BQ_MIDI_IN"));
    env.remove(QStringLiteral("BQ_MIDI_OUT"));
    return env;
}

// The size is passed explicitly, so a zero byte, as in CF 00, does not cut the result short. The
// bytes are copied and no longer depend on the vector.
QByteArray wire(const std::vector<std::uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
}

// A monitor running until it has said it listens.
struct Monitor {
    QProcess process;
    // Holds standard error up to the moment start() returns; what the program says later is not
    // added.
    QByteArray err;
    // Returns true once the program has written "Listening to", and false when it ended first or
    // 20 seconds went by. Tests send only after this, since a message sent to a monitor not yet
    // listening would be lost.
    bool start(const QStringList &arguments, const QProcessEnvironment &env)
    {
        process.setProcessEnvironment(env);
        process.start(kProgram, QStringList{QStringLiteral("midi"), QStringLiteral("monitor")} + arguments);
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
            // This waits on standard output, the default read channel, while the phrase comes on
            // standard error. The short timeout brings the loop back to look there.
            process.waitForReadyRead(100);
            err += process.readAllStandardError();
            // The search runs over everything gathered so far, because the phrase may arrive split
            // between two reads.
            if (err.contains("Listening to"))
                return true;
        }
        err += process.readAllStandardError();
        return false;
    }
    // Reading empties the buffer, so a second call returns only newer output. Text ending in a
    // line feed gives an empty last element, and no output gives one empty element, so first() is
    // valid either way.
    QList<QByteArray> lines() { return process.readAllStandardOutput().split('\n'); }
};

} // namespace

// The tests share one JACK server and create their clients as local objects, so the ports on offer
// are those of the running test. Each starts the real program, then compares its exit status, its
// two output streams and the bytes that reached the gear.
class TestMidiCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void portsAreListedWithTheirSystem();
    void noMidiSystemSaysSoAndSucceeds();
    void sendArrivesByteExact_data();
    void sendArrivesByteExact();
    void refusedSends_data();
    void refusedSends();
    void sendToTheKeptOrEnvironmentsPort();
    void monitorNamesAndTraces();
    void monitorAsJson();
    void monitorEndsAfterSeconds();
    void monitorEndsCleanlyAtCtrlC();

private:
    std::unique_ptr<JackServer> server_;
    // Shared by most tests, so what one run stores here is seen by the next. The gear name
    // "Crunch" ends up in it; a kept output must not.
    QTemporaryDir home_;
};

void TestMidiCommand::initTestCase()
{
    // Made here rather than in a constructor so that a server that fails to start is reported as a
    // failure, upon which Qt Test skips the other tests.
    server_ = std::make_unique<JackServer>();
    QVERIFY2(server_->ready(), qPrintable(server_->problem()));
}

void TestMidiCommand::portsAreListedWithTheirSystem()
{
    // The clients must exist before the run. Directions are the program's: the port the Tavik
    // sends from is an input, the gear's is an output.
    TestGear gear;
    TestTavik tavik;
    const Run r = run({"midi", "ports"}, userEnvironment(*server_, home_));
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains("input   JACK        test tavik:out\n"), r.out.constData());
    QVERIFY2(r.out.contains("output  JACK        test gear:in\n"), r.out.constData());
    QVERIFY(r.out.indexOf("input") < r.out.indexOf("output"));
    QVERIFY2(r.err.isEmpty(), r.err.constData());
}

void TestMidiCommand::noMidiSystemSaysSoAndSucceeds()
{
    QProcessEnvironment env = userEnvironment(*server_, home_);
    // Only the name in this copy changes. The shared server keeps running, but the program looks
    // for one that does not exist.
    env.insert(QStringLiteral("JACK_DEFAULT_SERVER"), QStringLiteral("bq-test-nobody-runs-this"));
    const Run r = run({"midi", "ports"}, env);
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.startsWith("no MIDI ports\nConnect a USB MIDI interface"), r.out.constData());
    // The MIDI libraries' own complaints about a missing system stay unsaid.
    QVERIFY2(r.err.isEmpty(), r.err.constData());
}

// Each row gives the arguments after the port, the bytes that must arrive and a part of the
// confirmation. The status byte is C0 or B0 plus the channel less one.
void TestMidiCommand::sendArrivesByteExact_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("pc, channel 1 by default") << QStringList{"pc", "5"} << QByteArray("\xC0\x05", 2)
                                              << QByteArray("Sent ch 1 PC 5 (C0 05) to test gear:in (JACK).\n");
    // Channel 16 gives C0 + 15 = CF. The explicit length 2 keeps the zero data byte, which would
    // otherwise end the QByteArray after CF.
    QTest::newRow("pc 0 on channel 16") << QStringList{"pc", "0", "--channel", "16"} << QByteArray("\xCF\x00", 2)
                                        << QByteArray("Sent ch 16 PC 0 (CF 00)");
    QTest::newRow("cc") << QStringList{"cc", "69", "1"} << QByteArray("\xB0\x45\x01", 3)
                        << QByteArray("Sent ch 1 CC 69 value 1 (B0 45 01)");
    // Covers an option placed before the command and joined to its value by "=". Channel 3 gives
    // B0 + 2 = B2, and 127 is 7F.
    QTest::newRow("cc, channel before, =") << QStringList{"--channel=3", "cc", "127", "127"}
                                           << QByteArray("\xB2\x7F\x7F", 3) << QByteArray("ch 3 CC 127 value 127");
}

void TestMidiCommand::sendArrivesByteExact()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, said);
    TestGear gear;
    // "gear" is only a part of the port's name, "test gear:in", so these rows also cover choosing
    // a port by a fragment.
    const Run r = run(QStringList{"midi", "send", "gear"} + arguments, userEnvironment(*server_, home_));
    QVERIFY2(r.status == 0, r.err.constData());
    QVERIFY2(r.out.contains(said), r.out.constData());
    // The message travels through JACK to another client, so it is waited for. The exact count
    // that follows keeps front() valid and rejects a duplicate that has already arrived.
    QVERIFY(gear.waitFor(1));
    QCOMPARE(gear.received().size(), std::size_t(1));
    QCOMPARE(wire(gear.received().front()), bytes);
}

// Status 2 stands for a command line that is wrong in itself, and status 1 for a well-formed one
// whose port cannot be settled.
void TestMidiCommand::refusedSends_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("channel 0") << QStringList{"gear", "pc", "1", "--channel", "0"} << 2
                               << QByteArray("The channel is 1 to 16, not '0'.");
    QTest::newRow("channel 17") << QStringList{"gear", "pc", "1", "--channel", "17"} << 2
                                << QByteArray("not '17'");
    QTest::newRow("channel missing") << QStringList{"gear", "pc", "1", "--channel"} << 2
                                     << QByteArray("--channel needs a value.");
    QTest::newRow("number 128") << QStringList{"gear", "pc", "128"} << 2
                                << QByteArray("MIDI numbers are 0 to 127, not '128'.");
    // The leading dash must not turn the value into an unknown option: the complaint has to be
    // about the number.
    QTest::newRow("negative number") << QStringList{"gear", "cc", "-1", "5"} << 2 << QByteArray("not '-1'");
    QTest::newRow("not a number") << QStringList{"gear", "cc", "7", "loud"} << 2 << QByteArray("not 'loud'");
    QTest::newRow("hex is not taken") << QStringList{"gear", "pc", "0x10"} << 2 << QByteArray("not '0x10'");
    QTest::newRow("cc without value") << QStringList{"gear", "cc", "7"} << 2
                                      << QByteArray("cc takes NUMBER and VALUE.");
    QTest::newRow("pc with two numbers") << QStringList{"gear", "pc", "1", "2"} << 2
                                         << QByteArray("pc takes one NUMBER.");
    QTest::newRow("neither pc nor cc") << QStringList{"gear", "nrpn", "1"} << 2
                                       << QByteArray("'nrpn' is neither pc nor cc.");
    QTest::newRow("unknown option") << QStringList{"gear", "pc", "1", "--loud"} << 2
                                    << QByteArray("Unknown option '--loud'.");
    // The gear must come first in the printed list, as the expected text has it right after the
    // heading.
    QTest::newRow("unknown port, with the list") << QStringList{"piano", "pc", "1"} << 1
                                                 << QByteArray("No MIDI output is named 'piano'. The MIDI "
                                                               "outputs:\n  test gear:in (JACK)");
    QTest::newRow("an input is not an output") << QStringList{"tavik", "pc", "1"} << 1
                                               << QByteArray("No MIDI output is named 'tavik'.");
    QTest::newRow("ambiguous port") << QStringList{"test", "pc", "1"} << 1
                                    << QByteArray("'test' fits several MIDI outputs:\n");
    QTest::newRow("no port and none kept") << QStringList{"pc", "1"} << 1
                                           << QByteArray("Which MIDI output? Name it, or choose one in the MIDI "
                                                         "window.");
}

// A refused send says why on stderr and sends nothing.
void TestMidiCommand::refusedSends()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, said);
    TestGear gear;
    // A second output whose name holds "test" is what makes that word ambiguous.
    TestGear other("test other");
    TestTavik tavik;
    const Run r = run(QStringList{"midi", "send"} + arguments, userEnvironment(*server_, home_));
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.contains(said), r.err.constData());
    QCOMPARE(r.out, QByteArray());
    // That nothing arrives cannot be waited for, so a stray message gets 200 ms to show up before
    // the check.
    QTest::qWait(200);
    QVERIFY(gear.received().empty());
}

void TestMidiCommand::sendToTheKeptOrEnvironmentsPort()
{
    TestGear gear;
    TestGear other("test other");
    // A home apart from the shared one, because an output kept there would answer the row that
    // expects none to be chosen.
    QTemporaryDir home;
    QProcessEnvironment env = userEnvironment(*server_, home);
    // The choice the window keeps for the user.
    {
        // The path follows from XDG_CONFIG_HOME in userEnvironment(). The inner block matters: its
        // end destroys the QSettings, which writes the file before the program runs.
        QSettings kept(home.filePath(QStringLiteral("config/Brisko Quarnel/brisko-quarnel.conf")),
                       QSettings::IniFormat);
        kept.setValue(QStringLiteral("midi/output"), TestGear::port());
    }
    QCOMPARE(run({"midi", "send", "pc", "3"}, env).status, 0);
    QVERIFY(gear.waitFor(1));
    // The kept output is still the gear, so the second message shows that the variable wins over
    // it. The gear's count of one then shows that it did not get a copy.
    env.insert(QStringLiteral("BQ_MIDI_OUT"), QStringLiteral("test other"));
    const Run r = run({"midi", "send", "pc", "4"}, env);
    QCOMPARE(r.status, 0);
    QVERIFY(other.waitFor(1));
    QCOMPARE(wire(other.received().front()), QByteArray("\xC0\x04", 2));
    QCOMPARE(gear.received().size(), std::size_t(1));
}

void TestMidiCommand::monitorNamesAndTraces()
{
    // Settings where IA 8's second command is PC 5 and the Preset Offset is on,
    // so the Tavik sends PC 4 for it; a gear name for that PC.
    QTemporaryDir dir;
    HexImage image = fixture::templateImage();
    Model model;
    loaddata(image, model);
    // Index 7 is IA 8. The expected text puts IA 6 at page 1 switch 6, so IA 8 falls on page 2
    // switch 2.
    model.ias[7].name = QStringLiteral("Lead");
    model.ias[7].cmd[1] = Cmd{TYPE_PC, 5, 1};
    model.settings.var_global_preset_offset = 1;
    updatedata(image, model);
    const QString file = dir.filePath(QStringLiteral("set.hex"));
    QVERIFY(fixture::writeFile(file, fixture::joined(image.newLines)));
    const QProcessEnvironment env = userEnvironment(*server_, home_);
    // Uses the same environment as the monitor below, which must find the name in the same home.
    QCOMPARE(run({"gear", "name", "1", "pc", "4", "Crunch"}, env).status, 0);

    TestTavik tavik;
    Monitor monitor;
    QVERIFY2(monitor.start({"tavik", file, "--count", "3"}, env), monitor.err.constData());
    tavik.send({0xF8}); // clock: left out
    tavik.send({0xC0, 0x04});
    tavik.send({0xB0, 0x45, 0x01});
    tavik.send({0xF0, 0x01, 0x02, 0xF7});
    tavik.send({0xC0, 0x09}); // after the count: not shown
    QVERIFY(monitor.process.waitForFinished(20000));
    QCOMPARE(monitor.process.exitCode(), 0);
    const QList<QByteArray> lines = monitor.lines();
    // Three lines, each ended by a line feed, split into four elements. A clock message that was
    // shown would take up one of the three.
    QCOMPARE(lines.size(), 4); // three and the end of the last
    // The time takes 12 characters, as in 12:34:56.789, and two spaces follow; hence mid(14) in
    // the comparisons below.
    const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d  "));
    QVERIFY2(time.match(QString::fromUtf8(lines[0])).hasMatch(), lines[0].constData());
    // The template's IA 6 sends PC 5 too.
    QCOMPARE(lines[0].mid(14), QStringLiteral("C0 04  ch 1 PC 4 \u2014 Crunch  \u2190 IA 6 \"PC 6\", page 1 switch 6, "
                                              "command 1; IA 8 \"Lead\", page 2 switch 2, command 2")
                                   .toUtf8());
    QCOMPARE(lines[1].mid(14), QByteArray("B0 45 01  ch 1 CC 69 value 1  (no button sends it)"));
    QCOMPARE(lines[2].mid(14), QByteArray("F0 01 02 F7  SysEx, 4 bytes"));
}

void TestMidiCommand::monitorAsJson()
{
    TestTavik tavik;
    Monitor monitor;
    QVERIFY2(monitor.start({"test tavik:out", "--json", "--count=1"}, userEnvironment(*server_, home_)),
             monitor.err.constData());
    // Again only where a missed JACK cycle lost it: the first line is all that counts.
    for (int attempt = 0; attempt < 5 && monitor.process.state() != QProcess::NotRunning; ++attempt) {
        tavik.send({0xB0, 0x07, 0x64});
        (void)monitor.process.waitForFinished(4000);
    }
    QCOMPARE(monitor.process.state(), QProcess::NotRunning);
    // Each line is a JSON document of its own. A line that does not parse gives an empty object,
    // whose values then fail the comparisons.
    const QJsonObject line = QJsonDocument::fromJson(monitor.lines().first()).object();
    QCOMPARE(line.value("hex").toString(), QStringLiteral("B0 07 64"));
    QCOMPARE(line.value("words").toString(), QStringLiteral("ch 1 CC 7 value 100"));
    // Without a settings file nothing is traced.
    QVERIFY(!line.contains("sentBy"));
}

void TestMidiCommand::monitorEndsAfterSeconds()
{
    TestTavik tavik;
    Monitor monitor;
    QVERIFY2(monitor.start({"tavik", "--seconds", "0.5"}, userEnvironment(*server_, home_)),
             monitor.err.constData());
    QVERIFY(monitor.process.waitForFinished(10000));
    QCOMPARE(monitor.process.exitCode(), 0);
    QCOMPARE(monitor.process.readAllStandardOutput(), QByteArray());
}

void TestMidiCommand::monitorEndsCleanlyAtCtrlC()
{
    TestTavik tavik;
    Monitor monitor;
    QVERIFY2(monitor.start({"tavik"}, userEnvironment(*server_, home_)), monitor.err.constData());
    QVERIFY(monitor.err.contains("Ctrl+C ends"));
    tavik.send({0xC0, 0x01});
    // The line must have arrived before the interrupt, or the program could end without printing
    // it. The buffer is checked first because the data may already be there, with nothing more to
    // wait for.
    QTRY_VERIFY(monitor.process.bytesAvailable() > 0 || monitor.process.waitForReadyRead(50));
    ::kill(pid_t(monitor.process.processId()), SIGINT);
    QVERIFY(monitor.process.waitForFinished(10000));
    // A process that SIGINT kills counts as a crash for QProcess. A normal exit therefore shows
    // that the program handled the signal and ended by itself.
    QCOMPARE(monitor.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(monitor.process.exitCode(), 0);
    QVERIFY(monitor.lines().first().endsWith("C0 01  ch 1 PC 1"));
}

// Creates a QCoreApplication, so no display is needed. The .moc file is included because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestMidiCommand)
#include "test_midi_command.moc"
