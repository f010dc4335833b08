#pragma once
// Why avrdude cannot reach a USBasp on Windows, from what Windows itself
// shows of it. avrdude says only that it cannot find the device, whether
// nothing is plugged in or the USBasp has no driver libusb can use; the
// devices Windows lists (with VID_16C0&PID_05DC), the driver service bound
// to each and its problem code tell these apart. The decision is a pure
// function; the enumeration is the Windows half (usb_driver_doctor_win.cpp).
#include <QString>
#include <vector>

namespace bq {

// One device Windows lists with the USBasp's vendor and product ids.
struct UsbDeviceSeen {
    QString instanceId; // e.g. USB\VID_16C0&PID_05DC\5&1A2B3C&0&2
    QString service;    // the driver service bound to it ("WinUSB", "libusbK", ...); empty for none
    int problem = 0;    // its problem code; 0 for none (28: no driver installed)
};

struct UsbEnumeration {
    bool readable = false; // false: Windows could not be asked
    QString why;           // when not readable: what failed
    std::vector<UsbDeviceSeen> devices;
};

struct DriverAdvice {
    enum Verdict { Unchecked, NotPluggedIn, NeedsDriver, InUse };
    Verdict verdict = Unchecked;
    QString sentence;
};

// The driver services libusb (and so avrdude) can open a USBasp through.
bool libusbCanUse(const QString &service);
// One plain sentence for what was enumerated.
DriverAdvice adviseUsbDriver(const UsbEnumeration &seen);

// Windows: the USBasps SetupAPI lists now. Elsewhere: not readable.
UsbEnumeration enumerateUsbasps();

} // namespace bq
