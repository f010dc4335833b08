// The editor's default programmer, end to end: the device transfers with
// their default avrdude options (-c usbasp -P usb) run the real avrdude,
// whose own USBasp driver reaches the simulated USBasp and chip. What the
// chip holds, what it wrote (bytes and pages, counted by the chip) and what
// the user is told are checked; the faults must leave the chip untouched.
#include "image_fixture.h"
#include "transfer/connection_doctor.h"
#include "transfer/device_transfer.h"
#include "transfer/send_plan.h"
#include "usbasp_double.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace bq;

namespace {

constexpr int kEepromBytes = 4096;
const QDateTime kNow(QDate(2026, 12, 16), QTime(20, 15, 0));
const QString kNoProgrammer = QStringLiteral("No USBasp programmer found. Is it plugged in?");
const QString kTargetSilent =
    QStringLiteral("The programmer cannot reach Tavik. Is Tavik switched on and the cable seated?");

QByteArray bytesOf(const HexImage &image) { return fixture::eepromBytes(fixture::joined(image.newLines), kEepromBytes); }

// The template with button 1 named `name`.
HexImage named(const QByteArray &name)
{
    HexImage image = fixture::templateImage();
    fixture::setBytes(image, 0, 24, name);
    return image;
}

// 300 bytes of firmware in records of 32, none ending in 0xFF (the flash
// file leaves trailing erased bytes out).
QByteArray firmwareHex(QByteArray &bytes)
{
    std::string text;
    for (int address = 0; address < 300; address += 32) {
        std::vector<int> chunk;
        for (int i = address; i < qMin(300, address + 32); ++i)
            chunk.push_back((i * 7 + 3) % 251);
        for (int b : chunk)
            bytes.append(char(b));
        text += fixture::record(address, chunk);
    }
    return QByteArray::fromStdString(text + fixture::eofRecord());
}

} // namespace

class TestUsbaspPath : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void readIsExact_data();
    void readIsExact();
    void sendWritesOnlyTheDifferingPages_data();
    void sendWritesOnlyTheDifferingPages();
    void firmwareUpdateBacksUpAndPutsBack_data();
    void firmwareUpdateBacksUpAndPutsBack();
    void faultsSayWhyAndWriteNothing_data();
    void faultsSayWhyAndWriteNothing();

private:
    // A transfer with the default programmer options, through the double's avrdude.
    void plugIn(const QByteArray &content, const QString &fault = {}, const QStringList &settings = {})
    {
        QVERIFY(usbasp->plugIn(content, fault, settings));
        transfer = std::make_unique<DeviceTransfer>(DeviceSetup{});
        DeviceSetup &s = transfer->setup;
        s.avrdude.program = usbasp->avrdude;
        s.exchangeFolder = dir->filePath(QStringLiteral("exchange"));
        s.backupFolder = dir->filePath(QStringLiteral("Documents"));
        s.stallSeconds = 60;
        s.usb = fakeBus(fault != QLatin1String("absent"));
    }
    // What the system shows of the bus: the root hub, and the USBasp where
    // it is plugged in (as the double numbers it: bus 1, device 7).
    UsbTree fakeBus(bool withUsbasp) const
    {
        const UsbTree tree{dir->filePath(QStringLiteral("sys")), dir->filePath(QStringLiteral("dev"))};
        const auto device = [&](const QString &name, const QByteArray &ids, const QByteArray &dev) {
            const QString at = tree.sysfsRoot + QLatin1Char('/') + name;
            QDir().mkpath(at);
            const QList<QByteArray> id = ids.split(':');
            fixture::writeFile(at + QStringLiteral("/idVendor"), id[0] + '\n');
            fixture::writeFile(at + QStringLiteral("/idProduct"), id[1] + '\n');
            fixture::writeFile(at + QStringLiteral("/busnum"), "1\n");
            fixture::writeFile(at + QStringLiteral("/devnum"), dev + '\n');
            QDir().mkpath(tree.deviceFolder + QStringLiteral("/001"));
            fixture::writeFile(tree.deviceFolder + QStringLiteral("/001/00") + QString::fromLatin1(dev), "");
        };
        device(QStringLiteral("usb1"), "1d6b:0002", "1");
        if (withUsbasp)
            device(QStringLiteral("1-1"), "16c0:05dc", "7");
        return tree;
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<test::UsbaspDouble> usbasp;
    std::unique_ptr<DeviceTransfer> transfer;
};

void TestUsbaspPath::initTestCase()
{
    QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/avrdude")), "avrdude is needed; tools/install-deps.sh installs it");
}

void TestUsbaspPath::init()
{
    dir = std::make_unique<QTemporaryDir>();
    usbasp = std::make_unique<test::UsbaspDouble>(dir->path());
}

void TestUsbaspPath::cleanup()
{
    transfer.reset();
    usbasp.reset();
    dir.reset();
}

void TestUsbaspPath::readIsExact_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("stock firmware") << "";
    // avrdude says it cannot set the SCK period and carries on.
    QTest::newRow("firmware without the SCK request") << "old-firmware";
}

void TestUsbaspPath::readIsExact()
{
    QFETCH(QString, fault);
    // Every byte value, at addresses no page or block size lines up with.
    QByteArray content(kEepromBytes, '\0');
    for (int i = 0; i < kEepromBytes; ++i)
        content[i] = char((i * 13 + i / 256) & 0xFF);
    plugIn(content, fault);

    const Outcome read = transfer->readSettings();

    QVERIFY2(read.ok, qPrintable(read.message));
    QCOMPARE(fixture::eepromBytes(fixture::readFile(transfer->exchangeFile()), kEepromBytes), content);
    QCOMPARE(usbasp->written(), 0);
    // Test Connection reaches the chip the same way.
    const Outcome test = transfer->testConnection();
    QVERIFY2(test.ok, qPrintable(test.message));
    QCOMPARE(test.message, QStringLiteral("Tavik answered: the connection works."));
}

void TestUsbaspPath::sendWritesOnlyTheDifferingPages_data()
{
    QTest::addColumn<QByteArray>("onTavik"); // button 1's name
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QList<int>>("alsoChanged"); // more addresses whose bytes the sent image flips
    QTest::addColumn<QString>("told");
    QTest::addColumn<int>("pages");

    QTest::newRow("one-button change") << QByteArray("Zork") << QByteArray("Bnch") << QList<int>{}
                                       << "1 page written (4 bytes changed) and verified" << 1;
    // A page of 8 bytes is written whole, however few of them changed.
    QTest::newRow("bytes in three pages") << QByteArray("Zork") << QByteArray("Zork") << QList<int>{40, 41, 3000, 4095}
                                          << "3 pages written (4 bytes changed) and verified" << 3;
    QTest::newRow("unchanged") << QByteArray("Zork") << QByteArray("Zork") << QList<int>{}
                               << QString::fromLatin1(kTavikAlreadyHolds) << 0;
}

void TestUsbaspPath::sendWritesOnlyTheDifferingPages()
{
    QFETCH(QByteArray, onTavik);
    QFETCH(QByteArray, sent);
    QFETCH(QList<int>, alsoChanged);
    QFETCH(QString, told);
    QFETCH(int, pages);
    const QByteArray before = bytesOf(named(onTavik));
    plugIn(before);
    HexImage image = named(sent);
    for (int address : alsoChanged)
        fixture::setByte(image, address / 32, address % 32, fixture::byteAt(image, address / 32, address % 32) ^ 0x5A);

    const Outcome done = transfer->sendSettings(image);

    QVERIFY2(done.ok, qPrintable(done.message));
    QCOMPARE(done.message, told);
    QCOMPARE(usbasp->eepromNow(), bytesOf(image));
    QCOMPARE(usbasp->pages(), pages);
    QCOMPARE(usbasp->written(), pages * kEepromPageSize);
}

void TestUsbaspPath::firmwareUpdateBacksUpAndPutsBack_data()
{
    QTest::addColumn<bool>("eesave");
    QTest::newRow("chip erase clears the EEPROM") << false;
    QTest::newRow("EESAVE keeps it") << true;
}

void TestUsbaspPath::firmwareUpdateBacksUpAndPutsBack()
{
    QFETCH(bool, eesave);
    const QByteArray settings = bytesOf(named("Zork"));
    plugIn(settings, {}, eesave ? QStringList{"BQ_USBASP_EESAVE=1"} : QStringList{});
    QByteArray firmware;
    const QString file = dir->filePath(QStringLiteral("tavik 1.02.hex"));
    QVERIFY(fixture::writeFile(file, firmwareHex(firmware)));

    const Outcome updated = transfer->updateFirmware(file, kNow);

    QVERIFY2(updated.ok, qPrintable(updated.message));
    const QString backup = transfer->afterUpdate().backup;
    QVERIFY2(updated.message.contains(backup), qPrintable(updated.message));
    QCOMPARE(fixture::eepromBytes(fixture::readFile(backup), kEepromBytes), settings);
    QCOMPARE(fixture::readFile(usbasp->flash), firmware);
    QCOMPARE(transfer->afterUpdate().settingsErased, !eesave);
    QCOMPARE(usbasp->eepromNow(), eesave ? settings : QByteArray(kEepromBytes, char(0xFF)));
    if (eesave)
        return;

    // The put-back writes the backup into the erased EEPROM, as a send does.
    const Outcome restored = transfer->restoreSettings(backup);

    QVERIFY2(restored.ok, qPrintable(restored.message));
    QCOMPARE(usbasp->eepromNow(), settings);
    QVERIFY(usbasp->written() > 0);
}

void TestUsbaspPath::faultsSayWhyAndWriteNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("told"); // the message starts with the first and holds the others

    const QStringList none;
    QTest::newRow("no programmer, read") << "absent" << none << "read" << QStringList{kNoProgrammer};
    QTest::newRow("no programmer, send") << "absent" << none << "send"
                                         << QStringList{kNoProgrammer, QLatin1String(kReadBeforeSendFailed)};
    QTest::newRow("silent chip, send") << "silent" << none << "send"
                                       << QStringList{kTargetSilent, QLatin1String(kReadBeforeSendFailed)};
    QTest::newRow("silent chip, Test Connection") << "silent" << none << "test"
                                                  << QStringList{kTargetSilent, "The connection test failed."};
    QTest::newRow("wrong chip, firmware")
        << "wrong-chip" << none << "firmware"
        << QStringList{"This is not a Tavik (the chip answered as 1E 95 0F, an m328p). Nothing was written.",
                       "the firmware was not written"};
    QTest::newRow("wrong chip, send") << "wrong-chip" << none << "send"
                                      << QStringList{"This is not a Tavik (the chip answered as 1E 95 0F, an m328p)."};
    // Gone at the first EEPROM write: every request after it times out,
    // and avrdude would retry byte by byte, an error line each, for hours;
    // complaints are no progress, so the watchdog ends the run.
    QTest::newRow("unplugged while writing")
        << "unplug" << QStringList{"BQ_USBASP_UNPLUG_AFTER=0", "BQ_USBASP_TIMEOUT_MS=2000"} << "send"
        << QStringList{"Sending to Tavik failed", "no progress for 5 seconds", "Connection timed out"};
}

void TestUsbaspPath::faultsSayWhyAndWriteNothing()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, settings);
    QFETCH(QString, operation);
    QFETCH(QStringList, told);
    const QByteArray before = bytesOf(named("Zork"));
    plugIn(before, fault, settings);
    transfer->setup.stallSeconds = 5;
    const QString firmware = dir->filePath(QStringLiteral("fw.hex"));
    QByteArray firmwareBytes;
    QVERIFY(fixture::writeFile(firmware, firmwareHex(firmwareBytes)));

    Outcome done;
    if (operation == QLatin1String("read"))
        done = transfer->readSettings();
    else if (operation == QLatin1String("send"))
        done = transfer->sendSettings(named("Bnch"));
    else if (operation == QLatin1String("firmware"))
        done = transfer->updateFirmware(firmware, kNow);
    else
        done = transfer->testConnection();

    QVERIFY(!done.ok);
    QVERIFY2(done.message.startsWith(told.first()), qPrintable(done.message));
    for (const QString &part : told)
        QVERIFY2(done.message.contains(part, Qt::CaseInsensitive), qPrintable(done.message));
    QCOMPARE(usbasp->written(), 0);
    QCOMPARE(usbasp->eepromNow(), before);
    QVERIFY(!QFile::exists(usbasp->flash));
}

QTEST_MAIN(TestUsbaspPath)
#include "test_usbasp_path.moc"
