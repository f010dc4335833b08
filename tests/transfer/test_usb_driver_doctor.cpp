// What the doctor tells a Windows user whose USBasp avrdude cannot reach,
// from what Windows lists of it: one table, run on every system.
#include "transfer/usb_driver_doctor.h"

#include <QTest>

using namespace bq;

// Feeds hand-built device lists to adviseUsbDriver and compares both the verdict and the complete
// sentence shown to the user. Since the lists are plain data, no Windows call is made and no
// programmer is needed. The rows run from a failed enumeration through an empty list and single
// devices to pairs, where the choice between devices matters. Registering UsbEnumeration as a
// metatype lets a whole list be one table column.
Q_DECLARE_METATYPE(bq::UsbEnumeration)

namespace {

// The defaults describe one device with no reported problem. The number n ends the instance path,
// so two devices in the same row get different paths.
UsbDeviceSeen usbasp(const QString &service, int problem = 0, int n = 1)
{
    return {QStringLiteral("USB\\VID_16C0&PID_05DC\\5&1A2B&0&%1").arg(n), service, problem};
}

// Marks the enumeration as successful with no error text. An empty list passed here therefore
// means that Windows answered and found nothing.
UsbEnumeration listed(std::vector<UsbDeviceSeen> devices) { return {true, QString(), std::move(devices)}; }

} // namespace

class TestUsbDriverDoctor : public QObject {
    Q_OBJECT
private slots:
    void advice_data();
    void advice();
};

void TestUsbDriverDoctor::advice_data()
{
    QTest::addColumn<UsbEnumeration>("seen");
    // The verdict travels as an int, so the enum needs no metatype registration of its own.
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QString>("sentence");
    // The text begins with a space because it is appended to a finished sentence. It appears in
    // the NeedsDriver rows only; the other verdicts must not send the user off to install a
    // driver.
    const QString zadig = QStringLiteral(
        " Install the WinUSB driver for it, for example with Zadig (https://zadig.akeo.ie): choose USBasp in its list, "
        "WinUSB as the driver, and Install Driver. Then try again.");

    // The device list is empty here as in the next row, and only the false flag tells them apart.
    // Without checking it first, a failed query would be reported as an unplugged programmer.
    QTest::newRow("enumeration unreadable: never a guess")
        << UsbEnumeration{false, QStringLiteral("SetupDiGetClassDevs failed with error 5"), {}}
        << int(DriverAdvice::Unchecked)
        << "No USBasp programmer could be reached, and Windows could not be asked whether one is plugged in "
           "(SetupDiGetClassDevs failed with error 5), so the cause could not be checked.";
    QTest::newRow("none listed") << listed({}) << int(DriverAdvice::NotPluggedIn)
                                 << "No USBasp programmer is plugged in. Plug it into this computer and try again.";
    // Windows found no driver: problem 28, no service.
    QTest::newRow("no driver installed") << listed({usbasp(QString(), 28)}) << int(DriverAdvice::NeedsDriver)
                                         << "The USBasp programmer is plugged in but has no driver." + zadig;
    // A missing service is enough by itself: the verdict must not depend on problem code 28 being
    // present.
    QTest::newRow("no service, no problem code") << listed({usbasp(QString())}) << int(DriverAdvice::NeedsDriver)
                                                 << "The USBasp programmer is plugged in but has no driver." + zadig;
    // libusb-1.0 without libusbK.dll cannot open libusb-win32's driver.
    QTest::newRow("libusb-win32 driver") << listed({usbasp(QStringLiteral("libusb0"))}) << int(DriverAdvice::NeedsDriver)
                                         << "The USBasp programmer is plugged in but has the libusb0 driver, which "
                                            "avrdude cannot use." + zadig;
    // The refused driver is named in the sentence as Windows gave it, so an unexpected one still
    // shows up in what the user reads.
    QTest::newRow("a serial port's driver") << listed({usbasp(QStringLiteral("usbser"))}) << int(DriverAdvice::NeedsDriver)
                                            << "The USBasp programmer is plugged in but has the usbser driver, which "
                                               "avrdude cannot use." + zadig;
    // The right driver name is not sufficient. A nonzero problem code turns WinUSB from InUse into
    // NeedsDriver, and the code itself, here 10, is quoted.
    QTest::newRow("WinUSB that failed to start") << listed({usbasp(QStringLiteral("WinUSB"), 10)})
                                                 << int(DriverAdvice::NeedsDriver)
                                                 << "The USBasp programmer is plugged in but its WinUSB driver does not "
                                                    "work (Windows reports problem code 10)." + zadig;
    // Same service as the row above but with problem 0: the driver is fine, so the advice turns to
    // other programs and replugging.
    QTest::newRow("WinUSB, still not opened") << listed({usbasp(QStringLiteral("WinUSB"))}) << int(DriverAdvice::InUse)
                                              << "The USBasp programmer is plugged in and has the WinUSB driver, but "
                                                 "avrdude could not open it. Close other programs that use it; plug it "
                                                 "in again.";
    // Windows service names ignore case, so LIBUSBK has to count as libusbK. The sentence keeps
    // the spelling that was received.
    QTest::newRow("libusbK, written in lower case") << listed({usbasp(QStringLiteral("LIBUSBK"))})
                                                    << int(DriverAdvice::InUse)
                                                    << "The USBasp programmer is plugged in and has the LIBUSBK driver, "
                                                       "but avrdude could not open it. Close other programs that use "
                                                       "it; plug it in again.";
    // Two plugged in: one usable one is enough to be the answer.
    QTest::newRow("one without driver, one with WinUSB")
        << listed({usbasp(QString(), 28, 1), usbasp(QStringLiteral("WinUSB"), 0, 2)}) << int(DriverAdvice::InUse)
        << "The USBasp programmer is plugged in and has the WinUSB driver, but avrdude could not open it. Close other "
           "programs that use it; plug it in again.";
    // The device without a driver comes first in the list, yet the sentence is about libusb0.
    // Simply taking the first device would fail this row.
    QTest::newRow("two unusable: the one with a driver is named")
        << listed({usbasp(QString(), 28, 1), usbasp(QStringLiteral("libusb0"), 0, 2)}) << int(DriverAdvice::NeedsDriver)
        << "The USBasp programmer is plugged in but has the libusb0 driver, which avrdude cannot use." + zadig;
}

void TestUsbDriverDoctor::advice()
{
    QFETCH(UsbEnumeration, seen);
    QFETCH(int, verdict);
    QFETCH(QString, sentence);
    const DriverAdvice advice = adviseUsbDriver(seen);
    QCOMPARE(int(advice.verdict), verdict);
    // The wording is compared in full, so any change to a sentence in the doctor needs the same
    // change in this table.
    QCOMPARE(advice.sentence, sentence);
}

QTEST_GUILESS_MAIN(TestUsbDriverDoctor)
#include "test_usb_driver_doctor.moc"
