#pragma once
// Says in one plain sentence why a run of avrdude failed and what to do,
// from avrdude's output and, on Linux, from what the system itself shows of
// the USBasp. It never runs a shell and never takes a path from avrdude's
// text: the device node comes from sysfs alone.
#include "program_runner.h"

#include <QString>
#include <optional>

namespace bq {

// The udev rule that gives the logged-in user access to the USBasp.
extern const char *const kUsbaspUdevRule;

// Where the USB devices are described and where their nodes lie, so tests
// can build fake trees.
struct UsbTree {
    QString sysfsRoot = QStringLiteral("/sys/bus/usb/devices");
    QString deviceFolder = QStringLiteral("/dev/bus/usb");
};

// What the system shows of the USBasp (16c0:05dc).
struct UsbaspAccess {
    enum State { Absent, Usable, NotUsable, Unchecked };
    State state = Unchecked;
    QString node; // the device node of the USBasp found
    QString why;  // Unchecked: what could not be read
};

// Looks for a USBasp in the sysfs tree and tests whether this user may read
// and write its node. Anything missing, unreadable or odd gives Unchecked.
UsbaspAccess findUsbasp(const UsbTree &tree = {});

enum class Finding {
    Unknown,        // nothing to add to avrdude's own lines
    AvrdudeMissing, // avrdude could not be started
    NoProgrammer,   // no USBasp on the bus
    NoAccess,       // a USBasp is there, this user may not use it
    ProgrammerBusy, // a USBasp is there and usable, avrdude still could not open it
    TargetSilent,   // the programmer answers, the chip does not
    WrongChip,      // the chip is not an ATmega1284P
    VerifyFailed,   // what the chip holds differs from what was written
    PortUnavailable,  // the serial port named cannot be opened
    ProgrammerSilent, // nothing answers on the serial port
};

struct Diagnosis {
    Finding finding = Finding::Unknown;
    QString sentence;        // what is wrong and what to do; empty for Unknown
    bool offerUdevRule = false;
    int firstDifference = -1; // VerifyFailed: the first address that differs
};

// `usb` is what findUsbasp saw, or nothing where the programmer is not a
// USBasp on Linux; it only counts when avrdude could not reach the programmer.
Diagnosis diagnose(const RunResult &run, const std::optional<UsbaspAccess> &usb);

} // namespace bq
