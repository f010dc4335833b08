// `send` as a user runs it: the real program, the real avrdude and a
// simulated controller: the simulated USBasp behind the default programmer
// options, or (for what only it can do: stalls, a corrupt cell, edits
// between runs) the serial simulator. What the controller holds afterwards
// is compared byte for byte with the file, and the bytes it wrote are counted.
#include "image_fixture.h"
#include "sim_process.h"
#include "usbasp_double.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace bq;

namespace {

// Both macros must be string literals, since the path after them is joined on by the compiler.
const QString kProgram = QStringLiteral(BQ_BUILD_DIR "/brisko-quarnel");
const QString kTemplate = QStringLiteral(BQ_SOURCE_DIR "/bin/default.hex");
const QString kReadFailed = QStringLiteral("Reading Tavik before sending failed; nothing was written.");
const QString kSendFailed = QStringLiteral("Sending to Tavik failed.");
// Only the start of the offer; the last test adds the command and the file's path to it.
const QString kOfferFull = QStringLiteral("To send it again as a full write:");

// An avrdude that says it is 6.3 and otherwise is the real one.
const QByteArray kOldAvrdude = "#!/bin/sh\n"
                               "[ \"$1\" = \"-?\" ] && { echo 'avrdude version 6.3-20171130, URL: "
                               "<http://savannah.nongnu.org/projects/avrdude/>' >&2; exit 0; }\n"
                               "exec /usr/bin/avrdude \"$@\"\n";

// Standard error is enough here, as the texts checked below are expected there. The status is -1
// unless the program ended normally in time.
struct Run {
    int status = -1;
    QString err;
};

} // namespace

// A test puts bytes into one of the two simulators, writes a settings file, runs send() and
// compares what the simulator holds. bytesWritten() and eeprom() ask whichever simulator is in
// use, so the checks are the same for both.
class TestSendCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls init() before and cleanup() after each data row as well as each plain test, so
    // no row sees the files or simulator of another.
    void init();
    void cleanup();
    void sendWritesWhatDiffersAndChecksEveryByte_data();
    void sendWritesWhatDiffersAndChecksEveryByte();
    void aByteChangedBehindTheEditorsBackIsCaught();

private:
    bool startController(const QByteArray &eeprom, const QStringList &extra = {})
    {
        // The simulator works in the row's own folder, so init() must have made it.
        controller = std::make_unique<test::SimProcess>(dir->path());
        return controller->start(eeprom, extra);
    }
    // The simulated USBasp, reached with the default programmer options;
    // `fault` is one of its fault modes.
    bool plugInUsbasp(const QByteArray &eeprom, const QString &fault)
    {
        usbasp = std::make_unique<test::UsbaspDouble>(dir->path());
        return usbasp->plugIn(eeprom, fault);
    }
    Run send(const QStringList &arguments);
    // One of the two must have been started: without a USBasp the serial simulator is used with no
    // null check.
    int bytesWritten() const { return usbasp ? usbasp->written() : controller->written(); }
    QByteArray eeprom() const { return usbasp ? usbasp->eepromNow() : controller->eepromNow(); }

    // The template as `send` writes it, and the same with IA 1 named "Bnch".
    HexImage base, oneButton;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<test::SimProcess> controller;
    std::unique_ptr<test::UsbaspDouble> usbasp;
};

void TestSendCommand::initTestCase()
{
    QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/avrdude")), "avrdude is needed; tools/install-deps.sh installs it");
    // What the editor encodes into the template: show as JSON, import onto it.
    QTemporaryDir scratch;
    QProcess show;
    show.start(kProgram, {"show", kTemplate, "--json"});
    QVERIFY(show.waitForFinished(30000));
    QVERIFY(fixture::writeFile(scratch.filePath("t.json"), show.readAllStandardOutput()));
    // execute() returns the exit code, or a negative value when the program crashed or could not
    // start, so 0 stands for success alone.
    QCOMPARE(QProcess::execute(kProgram, {"import", scratch.filePath("t.json"), "--onto", kTemplate, "-o",
                                          scratch.filePath("base.hex")}),
             0);
    base.newLines = fixture::splitLines(fixture::readFile(scratch.filePath("base.hex")));
    // Four bytes in record 0, at addresses 24 to 27, are the whole difference between the images.
    // setBytes() also corrects the record's checksum.
    oneButton = base;
    fixture::setBytes(oneButton, 0, 24, "Bnch");
}

void TestSendCommand::init() { dir = std::make_unique<QTemporaryDir>(); }

void TestSendCommand::cleanup()
{
    // The simulators go before the folder they work in, which is deleted with its contents when
    // dir is reset.
    controller.reset();
    usbasp.reset();
    dir.reset();
}

Run TestSendCommand::send(const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir->path());
    env.insert("XDG_DATA_HOME", dir->filePath("data"));
    // The row's own bin folder comes first, so an avrdude script placed there hides the real one.
    // While the folder is empty, the search goes on to /usr/bin.
    env.insert("PATH", dir->filePath("bin") + ":/usr/bin:/bin");
    QProcess p;
    p.setProcessEnvironment(env);
    // The simulated USBasp must be reached without any options, as that is what the rows using it
    // cover. The serial one needs its type, port and speed.
    const QStringList programmer =
        usbasp ? QStringList{} : QStringList{"-c", "arduino", "-P", controller->link, "-b", "115200"};
    p.start(kProgram, QStringList{"send"} + arguments + programmer);
    Run r;
    if (p.waitForFinished(120000))
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void TestSendCommand::sendWritesWhatDiffersAndChecksEveryByte_data()
{
    QTest::addColumn<QByteArray>("onTavik");  // "base" or "one": the images above
    QTest::addColumn<QList<int>>("flipped");  // bytes Tavik holds otherwise
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("simulator"); // "usbasp" and its fault mode, or the serial one's options
    QTest::addColumn<bool>("oldAvrdude");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<int>("written");
    QTest::addColumn<QByteArray>("holds"); // afterwards: "file" or "before"

    const QStringList none;
    const QStringList usbasp{"usbasp", ""};
    // A page is 8 bytes (4096 / 512). The changed bytes 24 to 27 lie in the page from 24 to 31, so
    // one page and 8 bytes are written.
    QTest::newRow("one-button change") << QByteArray("base") << QList<int>{} << QByteArray("one") << none << usbasp
                                       << false << 0 << QStringList{"1 page written (4 bytes changed) and verified"} << 8
                                       << QByteArray("file");
    QTest::newRow("nothing to send") << QByteArray("one") << QList<int>{} << QByteArray("one") << none << usbasp << false
                                     << 0 << QStringList{"Tavik already holds these settings"} << 0
                                     << QByteArray("file");
    // An empty simulator list means the serial one without extra options. All 512 pages are
    // written, yet the message still counts the 4 bytes that differ.
    QTest::newRow("old avrdude: a full write")
        << QByteArray("base") << QList<int>{} << QByteArray("one") << none << none << true << 0
        << QStringList{"512 pages written (4 bytes changed) and verified"} << 4096 << QByteArray("file");
    QTest::newRow("--full") << QByteArray("one") << QList<int>{} << QByteArray("one") << QStringList{"--full"} << none
                            << false << 0 << QStringList{"512 pages written and verified"} << 4096
                            << QByteArray("file");
    QTest::newRow("first read fails: nothing written")
        << QByteArray("base") << QList<int>{} << QByteArray("one") << none << QStringList{"usbasp", "silent"} << false
        << 1 << QStringList{"The programmer cannot reach Tavik", kReadFailed} << 0 << QByteArray("before");
    QTest::newRow("write fails: no answer")
        << QByteArray("base") << QList<int>{} << QByteArray("one") << none
        << QStringList{"--mode", "stall", "--stall-after", "512"} << false << 1 << QStringList{kSendFailed} << 0
        << QByteArray("before");
    // The flipped byte makes one page differ, 0x120 to 0x127, so 8 bytes are written. The byte at
    // 0x123 is still wrong afterwards, and the offer of a full write must appear.
    QTest::newRow("avrdude's own check fails")
        << QByteArray("base") << QList<int>{0x123} << QByteArray("base") << none << QStringList{"--mode", "corrupt"}
        << false << 1
        << QStringList{"What Tavik holds now differs from what was sent, first at address 0x0123.", kSendFailed,
                       kOfferFull}
        << 8 << QByteArray("corrupt");
    // With the stall set 8 later than in the row above that writes nothing, the page does get
    // written. The memory then equals the file, but the send still fails because the check could
    // not be completed.
    QTest::newRow("read-back fails")
        << QByteArray("base") << QList<int>{} << QByteArray("one") << none
        << QStringList{"--mode", "stall", "--stall-after", "520"} << false << 1 << QStringList{kSendFailed} << 8
        << QByteArray("file");
}

void TestSendCommand::sendWritesWhatDiffersAndChecksEveryByte()
{
    QFETCH(QByteArray, onTavik);
    QFETCH(QList<int>, flipped);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, options);
    QFETCH(QStringList, simulator);
    QFETCH(bool, oldAvrdude);
    QFETCH(int, status);
    QFETCH(QStringList, told);
    QFETCH(int, written);
    QFETCH(QByteArray, holds);
    // Any name other than "one" selects the base image.
    auto bytes = [&](const QByteArray &which) {
        return fixture::eepromBytes(fixture::joined((which == "one" ? oneButton : base).newLines));
    };
    QByteArray before = bytes(onTavik);
    // Flipping the lowest bit makes the byte differ from the image whatever its value was.
    for (const int a : flipped)
        before[a] = char(before[a] ^ 0x01);
    // value(0) gives an empty string for an empty list, where operator[] would be out of range.
    if (simulator.value(0) == QLatin1String("usbasp"))
        QVERIFY(plugInUsbasp(before, simulator.value(1)));
    else
        QVERIFY(startController(before, simulator));
    QDir().mkpath(dir->filePath("bin"));
    if (oldAvrdude) {
        QVERIFY(fixture::writeFile(dir->filePath("bin/avrdude"), kOldAvrdude));
        // The script needs read permission as well as execute, because the shell opens it to run
        // it.
        QFile::setPermissions(dir->filePath("bin/avrdude"), QFile::ReadOwner | QFile::ExeOwner);
    }
    const QString path = dir->filePath("send.hex");
    QVERIFY(fixture::writeFile(path, fixture::joined((file == "one" ? oneButton : base).newLines)));

    const Run r = send(options + QStringList{path});

    QVERIFY2(r.status == status, qPrintable(r.err));
    for (const QString &part : told)
        QVERIFY2(r.err.contains(part), qPrintable(r.err));
    QCOMPARE(bytesWritten(), written);
    QByteArray expected = holds == "before" ? before : bytes(file);
    // Starts from the file's bytes and flips the same bit as the row's 0x123 entry, the one byte
    // that did not take the new value.
    if (holds == "corrupt")
        expected[0x123] = char(expected[0x123] ^ 0x01);
    QCOMPARE(eeprom(), expected);
}

void TestSendCommand::aByteChangedBehindTheEditorsBackIsCaught()
{
    // After the first read, Tavik's byte at 0x0800 changes on its own.
    const QByteArray before = fixture::eepromBytes(fixture::joined(base.newLines));
    QVERIFY(startController(before, {"--change-after-run", "1:800:5A"}));
    const QString path = dir->filePath("send.hex");
    QVERIFY(fixture::writeFile(path, fixture::joined(oneButton.newLines)));
    const QByteArray wanted = fixture::eepromBytes(fixture::joined(oneButton.newLines));
    // If the file held 5A there already, the change would make no difference and the test would
    // prove nothing.
    QVERIFY(wanted[0x800] != char(0x5A));

    // The send writes only the page with the name, far from 0x800. The change is therefore found
    // only if the check after writing covers bytes the send did not touch.
    const Run caught = send({path});
    QVERIFY2(caught.status == 1, qPrintable(caught.err));
    QVERIFY2(caught.err.contains("What Tavik holds now differs from what was sent, first at address 0x0800."),
             qPrintable(caught.err));
    QVERIFY2(caught.err.contains(kOfferFull + QStringLiteral(" brisko-quarnel send --full ") + path),
             qPrintable(caught.err));
    QVERIFY2(!caught.err.contains("written and verified"), qPrintable(caught.err));
    // Taken before the second send, so that it counts the first one alone: the single page of 8
    // bytes.
    QCOMPARE(bytesWritten(), 8);

    // The full write covers 0x800 too, so the memory ends up equal to the file.
    const Run full = send({"--full", path});
    QVERIFY2(full.status == 0, qPrintable(full.err));
    QCOMPARE(eeprom(), wanted);
}

QTEST_GUILESS_MAIN(TestSendCommand)
#include "test_send_command.moc"
