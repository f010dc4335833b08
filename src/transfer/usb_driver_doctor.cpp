/*
 * Turns what was enumerated about USBasp devices into one verdict with a sentence for the user.
 * adviseUsbDriver rules out causes in order: no answer from Windows, no device, a device that
 * should work, and last a driver problem. Later branches rely on the earlier ones having returned,
 * so their order matters.
 */
#include "usb_driver_doctor.h"

#include <QStringList>

namespace bq {

namespace {

const QString kZadig = QStringLiteral(
    "Install the WinUSB driver for it, for example with Zadig (https://zadig.akeo.ie): choose USBasp in its list, "
    "WinUSB as the driver, and Install Driver. Then try again.");

// What is wrong with the device closest to working: one without a problem
// code first, then the one bound to a service.
const UsbDeviceSeen &mostTelling(const std::vector<UsbDeviceSeen> &devices)
{
    // The list must not be empty. The result refers into it, so it is valid only as long as the
    // caller's list.
    const UsbDeviceSeen *best = &devices.front();
    for (const UsbDeviceSeen &d : devices) {
        // A bound service decides only between devices with equal problem codes; otherwise the
        // earlier device stays.
        const bool better = (d.problem == 0 && best->problem != 0)
            || (d.problem == best->problem && !d.service.isEmpty() && best->service.isEmpty());
        if (better)
            best = &d;
    }
    return *best;
}

} // namespace

bool libusbCanUse(const QString &service)
{
    static const QStringList usable{QStringLiteral("WinUSB"), QStringLiteral("libusbK")};
    // Letter case is ignored, so "WINUSB" matches too.
    return usable.contains(service, Qt::CaseInsensitive);
}

DriverAdvice adviseUsbDriver(const UsbEnumeration &seen)
{
    if (!seen.readable)
        return {DriverAdvice::Unchecked,
                QStringLiteral("No USBasp programmer could be reached, and Windows could not be asked whether one is "
                               "plugged in (%1), so the cause could not be checked.")
                    .arg(seen.why.isEmpty() ? QStringLiteral("no answer") : seen.why)};
    if (seen.devices.empty())
        return {DriverAdvice::NotPluggedIn,
                QStringLiteral("No USBasp programmer is plugged in. Plug it into this computer and try again.")};
    // One device with a usable driver and no problem code settles the verdict, even if another one
    // listed has no driver.
    for (const UsbDeviceSeen &d : seen.devices)
        if (d.problem == 0 && libusbCanUse(d.service))
            return {DriverAdvice::InUse,
                    QStringLiteral("The USBasp programmer is plugged in and has the %1 driver, but avrdude could not "
                                   "open it. Close other programs that use it; plug it in again.")
                        .arg(d.service)};
    const UsbDeviceSeen &d = mostTelling(seen.devices);
    QString has;
    // The last case is left with a non-zero code only, since a usable driver without a problem
    // returned above. WinUSB with code 10 reads "its WinUSB driver does not work (Windows reports
    // problem code 10)".
    if (d.service.isEmpty())
        has = QStringLiteral("has no driver");
    else if (!libusbCanUse(d.service))
        has = QStringLiteral("has the %1 driver, which avrdude cannot use").arg(d.service);
    else
        has = QStringLiteral("its %1 driver does not work (Windows reports problem code %2)")
                  .arg(d.service)
                  .arg(d.problem);
    return {DriverAdvice::NeedsDriver, QStringLiteral("The USBasp programmer is plugged in but %1. ").arg(has) + kZadig};
}

#ifndef Q_OS_WIN
// Not readable, so adviseUsbDriver answers Unchecked and quotes this reason.
UsbEnumeration enumerateUsbasps() { return {false, QStringLiteral("only Windows lists its drivers this way"), {}}; }
#endif

} // namespace bq
