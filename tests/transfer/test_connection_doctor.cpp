// The connection doctor: what it finds on fake sysfs trees, and what it says
// for avrdude's real outputs (tests/transfer/avrdude_output).
#include "transfer/connection_doctor.h"
#include "usbasp_double.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

using namespace bq;

// Checks how the connection doctor finds a USBasp on a fake bus and how it turns avrdude's output
// into a finding and a sentence. One test feeds findUsbasp alone, one feeds diagnose alone, a
// third joins the two, and the last holds the udev rule against README.md. Looks at the bus go
// through findAsUser, because mode bits do not bind root. The outputs come from stored files or
// from a real avrdude talking to a simulated programmer. The metatypes let both enums travel
// through QTest's data columns.
Q_DECLARE_METATYPE(bq::UsbaspAccess::State)
Q_DECLARE_METATYPE(bq::Finding)

namespace {

// Serves as user id and group id of the child. It has to be neither root nor the owner of the fake
// files, or closed nodes would look open.
constexpr uid_t kNobody = 65534;

// A failed mkpath is not checked by itself: the open that follows then fails and gives false. An
// empty text succeeds too, since 0 bytes written equals size 0; addNode relies on that.
bool writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A sysfs tree and a device folder: a root hub, an interface, and whatever
// the row adds. Device lines: "name vendor product busnum devnum".
struct FakeBus {
    // Has to stay declared before `tree`, whose initialiser asks it for paths: members are built
    // in the order they are declared. The folder and all in it go when the FakeBus does.
    QTemporaryDir dir;
    // Just two paths at first. Neither folder exists until addDevice, addNode or the test itself
    // creates it, so a row can leave either one out.
    UsbTree tree{dir.filePath(QStringLiteral("sys")), dir.filePath(QStringLiteral("dev"))};

    // Ends each value with a newline, as sysfs does, so the reader has to cope with it. Adding
    // "1-1 16c0 05dc 1 4" gives sys/1-1/idVendor holding "16c0\n", and idProduct, busnum and
    // devnum beside it.
    bool addDevice(const QString &name, const QByteArray &vendor, const QByteArray &product, const QByteArray &bus,
                   const QByteArray &dev)
    {
        const QString at = tree.sysfsRoot + QLatin1Char('/') + name;
        return writeText(at + QStringLiteral("/idVendor"), vendor + '\n')
            && writeText(at + QStringLiteral("/idProduct"), product + '\n')
            && writeText(at + QStringLiteral("/busnum"), bus + '\n') && writeText(at + QStringLiteral("/devnum"), dev + '\n');
    }
    // An empty ordinary file stands for the character device, which takes no root to create. What
    // a row can vary is whether the file exists and its mode; a relative name such as "001/004"
    // becomes dev/001/004.
    bool addNode(const QString &relative, QFile::Permissions permissions)
    {
        const QString path = tree.deviceFolder + QLatin1Char('/') + relative;
        return writeText(path, "") && QFile::setPermissions(path, permissions);
    }
};

// Mode 0666, for files. Folders would also need the execute bit to be entered; the tests give them
// that with chmod's a+rX.
const QFile::Permissions kEveryone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
    | QFile::ReadOther | QFile::WriteOther;

// findUsbasp as an ordinary user sees it. Root may open every node, so under
// root the look is taken by a child process that has become "nobody".
UsbaspAccess findAsUser(const FakeBus &bus)
{
    // An ordinary user is already bound by the mode bits, so the look can be taken in this
    // process.
    if (geteuid() != 0)
        return findUsbasp(bus.tree);
    // The child must be able to walk into the temporary folder.
    QFile::setPermissions(bus.dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                              | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    // The pipe has to exist before the fork, so that parent and child both hold its ends.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {UsbaspAccess::Unchecked, QString(), QStringLiteral("no pipe")};
    // The child leaves through _exit on every path. A normal return or exit would run on through
    // the test in a second process, and unwinding would delete the temporary folder the parent
    // still uses. Should fork fail, no reply arrives and the result is Unchecked.
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // The group has to change first: once setuid has given up root, the process may no longer
        // change its group.
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(2);
        const UsbaspAccess seen = findUsbasp(bus.tree);
        // The reply is the state as a number, a newline, and the node's path. An empty path still
        // leaves the newline, so the parent finds two parts in either case. The reason text is not
        // sent.
        const QByteArray reply = QByteArray::number(int(seen.state)) + '\n' + seen.node.toUtf8();
        // A number and a path fit easily into the pipe's buffer, so a single write takes the whole
        // reply and does not wait for the parent to read.
        const bool written = write(pipeEnds[1], reply.constData(), size_t(reply.size())) == reply.size();
        _exit(written ? 0 : 3);
    }
    // The parent must give up its own writing end, or the read below would never see the end of
    // the data and would hang after the child is gone.
    close(pipeEnds[1]);
    QByteArray reply;
    char chunk[512];
    // A pipe may hand over its data in pieces, so this reads until 0, the end, or -1, an error.
    // What an error cuts short is left to the check of the parts below.
    for (ssize_t n; (n = read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        reply.append(chunk, int(n));
    close(pipeEnds[0]);
    int status = 0;
    // Collects the child's exit status, which also keeps it from staying behind as a zombie.
    waitpid(child, &status, 0);
    const QList<QByteArray> parts = reply.split('\n');
    // The reply counts if the child ended normally with code 0 and sent two parts. Splitting an
    // empty reply gives one part, so a silent child is caught here as well.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || parts.size() != 2)
        return {UsbaspAccess::Unchecked, QString(), QStringLiteral("the child failed")};
    // Undoes the child's packing: the first part goes back to the enum through its number, the
    // second is the path, and the reason stays empty.
    return {UsbaspAccess::State(parts[0].toInt()), QString::fromUtf8(parts[1]), QString()};
}

// What the real avrdude prints reading the EEPROM through the simulated
// USBasp in one of its fault modes.
QString avrdudeThroughUsbasp(const QString &fault)
{
    // Keeps the output of each fault for the life of the program, since a real avrdude run is
    // slow. The "absent" output, for one, serves six rows of diagnosis_data but is produced once.
    static QMap<QString, QString> seen;
    if (seen.contains(fault))
        return seen.value(fault);
    // Holds the simulated programmer and the file avrdude reads into. Both are gone on return; the
    // printed text is all that is kept.
    QTemporaryDir dir;
    test::UsbaspDouble usbasp(dir.path());
    // The chip's EEPROM is 4096 bytes, here all erased. Failure ends the program through qFatal
    // because QVERIFY returns without a value and so cannot be used in a function that returns a
    // string.
    if (!usbasp.plugIn(QByteArray(4096, char(0xFF)), fault))
        qFatal("cannot set up the simulated USBasp");
    QProcess avrdude;
    // avrdude prints its messages to standard error; merging puts them in one text, in the order
    // they came, as a diagnosis needs them.
    avrdude.setProcessChannelMode(QProcess::MergedChannels);
    avrdude.start(usbasp.avrdude, {"-p", "m1284p", "-c", "usbasp", "-P", "usb", "-U",
                                   "eeprom:r:" + dir.filePath(QStringLiteral("read.hex")) + ":i"});
    // Also false when avrdude could not be started at all, so a missing program ends the test here
    // instead of passing on an empty output.
    if (!avrdude.waitForFinished(60000))
        qFatal("avrdude did not finish");
    // The exit code is dropped here. The tests that build a RunResult from this text set one
    // themselves.
    return seen[fault] = QString::fromUtf8(avrdude.readAll());
}

// An avrdude_output file, or "usbasp:FAULT" for a real run through the
// simulated USBasp.
QString cannedOutput(const QString &name)
{
    // The prefix has 7 characters, so "usbasp:silent" asks for the fault "silent". Any other name
    // is a file in avrdude_output.
    if (name.startsWith(QLatin1String("usbasp:")))
        return avrdudeThroughUsbasp(name.mid(7));
    QFile file(QStringLiteral(BQ_SOURCE_DIR "/tests/transfer/avrdude_output/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing canned output %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

// Written out in full on purpose: the user reads these sentences, so a changed word in the doctor
// has to show up as a failing row.
const QString kNoProgrammer = QStringLiteral("No USBasp programmer found. Is it plugged in?");
const QString kTargetSilent =
    QStringLiteral("The programmer cannot reach Tavik. Is Tavik switched on and the cable seated?");
// A name to be quoted in sentences. diagnosis() hands it over as text and opens nothing there.
const QString kNode = QStringLiteral("/dev/bus/usb/003/007");

} // namespace

// QTest runs each private slot as a test and first calls the slot of the same name ending in _data
// for its rows. A renamed test therefore needs its _data slot renamed with it, or it runs without
// data.
class TestConnectionDoctor : public QObject {
    Q_OBJECT
private slots:
    void lookingForTheUsbasp_data();
    void lookingForTheUsbasp();
    void diagnosis_data();
    void diagnosis();
    void noAccessAsTheSystemShowsIt_data();
    void noAccessAsTheSystemShowsIt();
    void theUdevRuleIsTheReadmes();
};

// The rows draw the line between Absent and Unchecked. Absent is expected where the ids could be
// read and none is a USBasp's. Where something could not be read or makes no sense, the answer is
// Unchecked, with no node.
void TestConnectionDoctor::lookingForTheUsbasp_data()
{
    QTest::addColumn<QStringList>("devices"); // "name vendor product busnum devnum"
    QTest::addColumn<QStringList>("nodes");   // "bus/dev mode", mode rw or none
    QTest::addColumn<QString>("sysfsState");  // "", "missing", "unreadable", "empty"
    QTest::addColumn<UsbaspAccess::State>("state");
    QTest::addColumn<QString>("node");

    const QString hub = QStringLiteral("usb1 1d6b 0002 1 1");
    const QString usbasp = QStringLiteral("1-1 16c0 05dc 1 4");
    // Bus 1, device 4: the node to be found is "001/004", both numbers padded to three digits.
    QTest::newRow("USBasp, node open to this user")
        << QStringList{hub, usbasp} << QStringList{"001/001 rw", "001/004 rw"} << "" << UsbaspAccess::Usable
        << "001/004";
    QTest::newRow("USBasp, node closed to this user")
        << QStringList{hub, usbasp} << QStringList{"001/001 rw", "001/004 none"} << "" << UsbaspAccess::NotUsable
        << "001/004";
    // The ids have to match whatever their case, and numbers that already have three digits go
    // into the path unchanged: 102 and 117 give "102/117".
    QTest::newRow("ids in capitals, bus and device beyond 99")
        << QStringList{hub, "2-3 16C0 05DC 102 117"} << QStringList{"102/117 rw"} << "" << UsbaspAccess::Usable
        << "102/117";
    // A closed node must not end the search: device 4 is refused, device 5 further on is open, and
    // the open one is reported.
    QTest::newRow("two USBasps, the second usable")
        << QStringList{hub, usbasp, "1-2 16c0 05dc 1 5"} << QStringList{"001/004 none", "001/005 rw"} << ""
        << UsbaspAccess::Usable << "001/005";
    QTest::newRow("only other devices") << QStringList{hub, "1-2 046d c52b 1 3"} << QStringList{"001/003 rw"} << ""
                                        << UsbaspAccess::Absent << "";
    QTest::newRow("sysfs missing") << QStringList{} << QStringList{} << "missing" << UsbaspAccess::Unchecked << "";
    QTest::newRow("sysfs unreadable") << QStringList{hub, usbasp} << QStringList{"001/004 rw"} << "unreadable"
                                      << UsbaspAccess::Unchecked << "";
    // A working bus lists at least its root hub. An empty folder therefore says that the look
    // failed, not that the programmer is unplugged.
    QTest::newRow("sysfs lists nothing") << QStringList{} << QStringList{} << "empty" << UsbaspAccess::Unchecked << "";
    QTest::newRow("USBasp whose node is missing")
        << QStringList{hub, usbasp} << QStringList{"001/001 rw"} << "" << UsbaspAccess::Unchecked << "";
    // The device number becomes part of a path, so text that is no number must not yield a path at
    // all: the expected node is empty.
    QTest::newRow("devnum that is a path, not a number")
        << QStringList{hub, "1-1 16c0 05dc 1 ../../../etc/passwd"} << QStringList{} << ""
        << UsbaspAccess::Unchecked << "";
    // The node 001/000 exists and is open, so the number 0 has to be refused for itself and not
    // because a file is missing.
    QTest::newRow("devnum out of range") << QStringList{hub, "1-1 16c0 05dc 1 0"} << QStringList{"001/000 rw"} << ""
                                         << UsbaspAccess::Unchecked << "";
    // The word in the vendor field makes the test close that idVendor file. The device could be
    // the USBasp, so Absent would claim too much.
    QTest::newRow("another device's ids unreadable")
        << QStringList{hub, "1-2 unreadable 0001 1 3"} << QStringList{} << "" << UsbaspAccess::Unchecked << "";
}

// The order matters: build the tree, open it to everyone, take away what the row names, look, and
// restore. Closing anything earlier would be undone by the chmod, or would keep an ordinary user
// from finishing the tree.
void TestConnectionDoctor::lookingForTheUsbasp()
{
    QFETCH(QStringList, devices);
    QFETCH(QStringList, nodes);
    QFETCH(QString, sysfsState);
    QFETCH(UsbaspAccess::State, state);
    QFETCH(QString, node);
    FakeBus bus;
    QVERIFY(QDir().mkpath(bus.tree.sysfsRoot));
    // An interface of the hub: a folder without ids, as sysfs has them.
    if (!devices.isEmpty())
        QVERIFY(QDir().mkpath(bus.tree.sysfsRoot + QStringLiteral("/1-0:1.0")));
    // A device line has to have exactly the five fields, parted by single spaces, since they are
    // taken by position.
    for (const QString &line : devices) {
        const QStringList f = line.split(QLatin1Char(' '));
        QVERIFY(bus.addDevice(f[0], f[1].toLatin1(), f[2].toLatin1(), f[3].toLatin1(), f[4].toLatin1()));
    }
    // Even a "none" node starts out open. Its mode is taken away after the chmod, which would
    // otherwise give reading back.
    for (const QString &line : nodes)
        QVERIFY(bus.addNode(line.section(QLatin1Char(' '), 0, 0), kEveryone));
    // The tree may be read by anyone; then the row takes away what it says.
    for (const QString &folder : {bus.tree.sysfsRoot, bus.tree.deviceFolder})
        if (QFileInfo::exists(folder))
            QCOMPARE(QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a+rX"), folder}), 0);
    // An empty set of permissions is mode 000. The file stays listed but cannot be opened, which
    // is a different case from a missing file.
    for (const QString &line : devices)
        if (line.contains(QLatin1String("unreadable")))
            QFile::setPermissions(bus.tree.sysfsRoot + QLatin1Char('/') + line.section(QLatin1Char(' '), 0, 0)
                                      + QStringLiteral("/idVendor"),
                                  {});
    for (const QString &line : nodes)
        if (line.endsWith(QLatin1String(" none")))
            QFile::setPermissions(bus.tree.deviceFolder + QLatin1Char('/') + line.section(QLatin1Char(' '), 0, 0), {});
    if (sysfsState == QLatin1String("missing"))
        QVERIFY(QDir(bus.tree.sysfsRoot).removeRecursively());
    // Comes last of the changes, because nothing below the root can be reached by an ordinary user
    // once it is closed.
    if (sysfsState == QLatin1String("unreadable"))
        QVERIFY(QFile::setPermissions(bus.tree.sysfsRoot, {}));

    const UsbaspAccess seen = findAsUser(bus);

    // Done before the comparisons: a failing QCOMPARE returns at once, and the temporary folder
    // could not be removed while a folder in it is closed. Where the root was removed this does
    // nothing.
    QFile::setPermissions(bus.tree.sysfsRoot, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(seen.state, state);
    // Rows give the node relative to the device folder, whose real place is known only now. An
    // empty entry means that no node may be named.
    QCOMPARE(seen.node, node.isEmpty() ? QString() : bus.tree.deviceFolder + QLatin1Char('/') + node);
}

// Each row pairs what avrdude said with what the bus showed, since the same output can mean
// different things. `bus` is an int so that -1 can say that nobody looked, which diagnosis() turns
// into an empty optional.
void TestConnectionDoctor::diagnosis_data()
{
    QTest::addColumn<QString>("output");   // a file of avrdude_output, or "" for none
    QTest::addColumn<int>("ending");       // RunResult::Ending
    QTest::addColumn<int>("bus");          // UsbaspAccess::State, or -1 when not looked at
    QTest::addColumn<Finding>("finding");
    QTest::addColumn<QStringList>("told"); // the sentence starts with the first, holds the others
    QTest::addColumn<bool>("offersRule");
    QTest::addColumn<int>("firstDifference");

    const int exited = RunResult::Exited;
    const int none = -1;
    const QString notFound = QStringLiteral("usbasp:absent");
    const QString noAccess = QStringLiteral("usbasp:no-permission");
    const QString readOnly = QStringLiteral("usbasp:read-only");
    // Has to agree with the reason diagnosis() puts into its UsbaspAccess: the doctor is expected
    // to wrap that text in this bracketed sentence.
    const QString couldNot = QStringLiteral("(Could not check the USB devices: /sys/bus/usb/devices is missing.)");
    const QString rule = QLatin1String(kUsbaspUdevRule);

    QTest::newRow("no USBasp, and the bus agrees")
        << notFound << exited << int(UsbaspAccess::Absent) << Finding::NoProgrammer << QStringList{kNoProgrammer}
        << false << -1;
    QTest::newRow("no USBasp, not on Linux") << notFound << exited << none << Finding::NoProgrammer
                                             << QStringList{kNoProgrammer} << false << -1;
    // The bus overrules avrdude here: it reports no device, yet one is listed with a closed node.
    // The finding turns from NoProgrammer to NoAccess, and the sentence has to carry the rule and
    // where to save it.
    QTest::newRow("not found, but on the bus without access")
        << notFound << exited << int(UsbaspAccess::NotUsable) << Finding::NoAccess
        << QStringList{"The USBasp programmer is plugged in, but you have no access to " + kNode + ".", rule,
                       "/etc/udev/rules.d/99-usbasp.rules"}
        << true << -1;
    // Without a look at the bus, avrdude's word stands, but missing access might still be the
    // cause. So the sentence adds why the look failed, and the rule is offered.
    QTest::newRow("not found, bus not readable") << notFound << exited << int(UsbaspAccess::Unchecked)
                                                 << Finding::NoProgrammer << QStringList{kNoProgrammer, couldNot, rule}
                                                 << true << -1;
    // Access is fine by the bus, so the udev rule would not help and is not offered.
    QTest::newRow("not found, yet usable on the bus")
        << notFound << exited << int(UsbaspAccess::Usable) << Finding::ProgrammerBusy
        << QStringList{"The USBasp programmer is plugged in and yours to use, but avrdude could not open it."}
        << false << -1;
    QTest::newRow("avrdude may not open it, bus agrees")
        << noAccess << exited << int(UsbaspAccess::NotUsable) << Finding::NoAccess
        << QStringList{"The USBasp programmer is plugged in, but you have no access to " + kNode + ".", rule} << true
        << -1;
    // No node is known when the bus could not be read, so the sentence says "it" instead of a
    // path.
    QTest::newRow("avrdude may not open it, bus not readable")
        << noAccess << exited << int(UsbaspAccess::Unchecked) << Finding::NoAccess
        << QStringList{"The USBasp programmer is plugged in, but you have no access to it.", couldNot, rule} << true
        << -1;
    QTest::newRow("avrdude may only read it, bus agrees")
        << readOnly << exited << int(UsbaspAccess::NotUsable) << Finding::NoAccess
        << QStringList{"The USBasp programmer is plugged in, but you have no access to " + kNode + ".", rule} << true
        << -1;
    // The same output as the row before, but with no look at the bus: the finding holds, while the
    // udev rule, which is for Linux, is not offered.
    QTest::newRow("avrdude may only read it, not on Linux")
        << readOnly << exited << none << Finding::NoAccess
        << QStringList{"The USBasp programmer is plugged in, but you have no access to it."} << false << -1;
    QTest::newRow("USBasp without a chip") << "usbasp:silent" << exited << int(UsbaspAccess::Usable)
                                           << Finding::TargetSilent << QStringList{kTargetSilent} << false << -1;
    QTest::newRow("USBasp, another chip") << "usbasp:wrong-chip" << exited << int(UsbaspAccess::Usable)
                                          << Finding::WrongChip
                                          << QStringList{"This is not a Tavik (the chip answered as 1E 95 0F, an m328p)."}
                                          << false << -1;
    // It says it cannot set the SCK period, and reads all the same.
    QTest::newRow("USBasp with old firmware") << "usbasp:old-firmware" << exited << int(UsbaspAccess::Usable)
                                              << Finding::Unknown << QStringList{} << false << -1;
    QTest::newRow("programmer without a chip") << "sim-no-target.txt" << exited << none << Finding::TargetSilent
                                               << QStringList{kTargetSilent} << false << -1;
    // All zeros, like all ones in the next row, is what a line reads when no chip drives it. It
    // must not be reported as a wrong chip.
    QTest::newRow("signature 000000: no chip") << "sim-signature-000000.txt" << exited << none
                                               << Finding::TargetSilent << QStringList{kTargetSilent} << false << -1;
    QTest::newRow("signature ffffff: no chip") << "sim-signature-ffffff.txt" << exited << none
                                               << Finding::TargetSilent << QStringList{kTargetSilent} << false << -1;
    QTest::newRow("an ATmega128") << "sim-signature-m128.txt" << exited << none << Finding::WrongChip
                                  << QStringList{"This is not a Tavik (the chip answered as 1E 97 02, an m128). "
                                                 "Nothing was written."}
                                  << false << -1;
    QTest::newRow("an ATmega328P") << "sim-signature-m328p.txt" << exited << none << Finding::WrongChip
                                   << QStringList{"This is not a Tavik (the chip answered as 1E 95 0F, an m328p)."}
                                   << false << -1;
    // The address appears twice: as text in the sentence and as the number 0x123, which is 291, in
    // firstDifference. The other rows expect -1, no difference.
    QTest::newRow("verification mismatch") << "sim-verify-mismatch.txt" << exited << none << Finding::VerifyFailed
                                           << QStringList{"What Tavik holds now differs from what was sent, first "
                                                          "at address 0x0123."}
                                           << false << 0x123;
    // The test passes no port to diagnose, so the name in the sentence has to come from avrdude's
    // own output.
    QTest::newRow("a serial port that does not exist")
        << "sim-no-port.txt" << exited << none << Finding::PortUnavailable
        << QStringList{"The port /dev/no-such-tty cannot be opened", "Programmer…"} << false << -1;
    QTest::newRow("a COM port that does not exist")
        << "win-no-port.txt" << exited << none << Finding::PortUnavailable
        << QStringList{"The port COM99 cannot be opened", "Programmer…"} << false << -1;
    QTest::newRow("no programmer answers on the port")
        << "sim-no-programmer.txt" << exited << none << Finding::ProgrammerSilent
        << QStringList{"No programmer answers on /dev/ttyACM0.", "right programmer, port and speed"} << false << -1;
    // There is no output to read when the program never started, so the ending alone has to lead
    // to this finding.
    QTest::newRow("avrdude missing") << "" << int(RunResult::FailedToStart) << none << Finding::AvrdudeMissing
                                     << QStringList{"avrdude", "sudo apt install avrdude"} << false << -1;
    QTest::newRow("stalled: avrdude's own lines say enough")
        << "sim-stall.txt" << int(RunResult::Stalled) << none << Finding::Unknown << QStringList{} << false << -1;
    // Output and bus together would say NoProgrammer, as in the first row; the ending has to win,
    // because the user stopped the run.
    QTest::newRow("cancelled: nothing to diagnose")
        << notFound << int(RunResult::Cancelled) << int(UsbaspAccess::Absent) << Finding::Unknown << QStringList{}
        << false << -1;
    QTest::newRow("success") << "sim-read-ok.txt" << exited << none << Finding::Unknown << QStringList{} << false
                             << -1;
}

void TestConnectionDoctor::diagnosis()
{
    QFETCH(QString, output);
    QFETCH(int, ending);
    QFETCH(int, bus);
    QFETCH(Finding, finding);
    QFETCH(QStringList, told);
    QFETCH(bool, offersRule);
    QFETCH(int, firstDifference);
    RunResult run;
    run.ending = RunResult::Ending(ending);
    run.output = output.isEmpty() ? QString() : cannedOutput(output);
    // The run with old firmware complains but succeeds, so it gets exit code 0 like the plain
    // read. The other rows get 1, even those where nothing ran to its end.
    run.exitCode = output == QLatin1String("sim-read-ok.txt") || output == QLatin1String("usbasp:old-firmware") ? 0 : 1;
    std::optional<UsbaspAccess> usb;
    // The fields are state, node and reason. Unchecked comes with a reason and no node; the other
    // states come with the node and no reason.
    if (bus >= 0)
        usb = UsbaspAccess{UsbaspAccess::State(bus), bus == UsbaspAccess::Unchecked ? QString() : kNode,
                           bus == UsbaspAccess::Unchecked ? QStringLiteral("/sys/bus/usb/devices is missing")
                                                          : QString()};

    const Diagnosis d = diagnose(run, usb);

    QCOMPARE(d.finding, finding);
    if (!told.isEmpty())
        QVERIFY2(d.sentence.startsWith(told.first()), qPrintable(d.sentence));
    // The first entry has to open the sentence; the others may stand anywhere in it. An empty list
    // asks for nothing here.
    for (const QString &part : told)
        QVERIFY2(d.sentence.contains(part), qPrintable(d.sentence));
    // Unknown has to come with no sentence at all, so that a caller does not show an empty guess
    // beside avrdude's own lines.
    if (finding == Finding::Unknown)
        QCOMPARE(d.sentence, QString());
    QCOMPARE(d.offerUdevRule, offersRule);
    QCOMPARE(d.firstDifference, firstDifference);
}

void TestConnectionDoctor::noAccessAsTheSystemShowsIt_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QFile::Permissions>("node");
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    // Without the udev rule a USBasp's node is root's, 0664: libusb opens it
    // read-only and the kernel then refuses every request.
    QTest::newRow("node others may only read")
        << "read-only" << (ownerOnly | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther);
    // Mode 0600: others can neither read nor write the node, so opening it fails outright.
    QTest::newRow("node others may not open") << "no-permission" << ownerOnly;
}

// The bus as the system shows it with the simulated USBasp plugged in (bus 1,
// device 7, as the double names it), and what the real avrdude said.
void TestConnectionDoctor::noAccessAsTheSystemShowsIt()
{
    QFETCH(QString, fault);
    QFETCH(QFile::Permissions, node);
    FakeBus bus;
    // The hub's interface folder, which has no ids. The search has to pass over it without taking
    // it for an unreadable device.
    QVERIFY(QDir().mkpath(bus.tree.sysfsRoot + QStringLiteral("/1-0:1.0")));
    QVERIFY(bus.addDevice(QStringLiteral("usb1"), "1d6b", "0002", "1", "1"));
    QVERIFY(bus.addDevice(QStringLiteral("1-1"), "16c0", "05dc", "1", "7"));
    QVERIFY(bus.addNode(QStringLiteral("001/001"), kEveryone & ~(QFile::WriteOther)));
    QVERIFY(bus.addNode(QStringLiteral("001/007"), node));
    for (const QString &folder : {bus.tree.sysfsRoot, bus.tree.deviceFolder})
        QCOMPARE(QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a+rX"), folder}), 0);
    // Set a second time because the chmod added reading for everyone: 0600 had become 0644, which
    // would turn the second row into a case much like the first.
    QVERIFY(QFile::setPermissions(bus.tree.deviceFolder + QStringLiteral("/001/007"), node));
    RunResult run;
    run.exitCode = 1;
    run.output = avrdudeThroughUsbasp(fault);

    // Unlike in diagnosis(), the access comes from a real look at the tree, so this also covers
    // how the two functions fit together. The ending is left at RunResult's default.
    const Diagnosis d = diagnose(run, findAsUser(bus));

    QCOMPARE(d.finding, Finding::NoAccess);
    const QString path = bus.tree.deviceFolder + QStringLiteral("/001/007");
    // The full path of the fake node has to appear, which shows that the sentence names the node
    // found and not a fixed one.
    QVERIFY2(d.sentence.startsWith("The USBasp programmer is plugged in, but you have no access to " + path + "."),
             qPrintable(d.sentence));
    QVERIFY(d.offerUdevRule);
}

// The rule has to stand in README.md as a line of its own, indented by four spaces, which Markdown
// shows as code. The newline at the end catches a longer line that merely begins with the rule.
void TestConnectionDoctor::theUdevRuleIsTheReadmes()
{
    QFile readme(QStringLiteral(BQ_SOURCE_DIR "/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    QVERIFY(readme.readAll().contains(QByteArray("    ") + kUsbaspUdevRule + '\n'));
}

// Supplies main() and runs the slots. The .moc file has to be included below because a class with
// Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestConnectionDoctor)
#include "test_connection_doctor.moc"
