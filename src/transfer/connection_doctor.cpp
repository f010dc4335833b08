#include "connection_doctor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace bq {

const char *const kUsbaspUdevRule = "SUBSYSTEM==\"usb\", ATTR{idVendor}==\"16c0\", ATTR{idProduct}==\"05dc\", "
                                    "MODE=\"0660\", GROUP=\"plugdev\", TAG+=\"uaccess\"";

namespace {

const QString kVendor = QStringLiteral("16c0");
const QString kProduct = QStringLiteral("05dc");
const QString kNoProgrammer = QStringLiteral("No USBasp programmer found. Is it plugged in?");
const QString kTargetSilent =
    QStringLiteral("The programmer cannot reach Tavik. Is Tavik switched on and the cable seated?");
// What avrdude reports as the signature of a chip that does not answer at all.
const QStringList kSilentSignatures{QStringLiteral("000000"), QStringLiteral("ffffff")};

UsbaspAccess unchecked(const QString &why) { return {UsbaspAccess::Unchecked, QString(), why}; }

// One attribute file of a sysfs device, trimmed; nothing when unreadable.
std::optional<QString> attribute(const QString &device, const char *name)
{
    QFile file(device + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Attribute files are a line long; a larger one is not what we expect.
    const QByteArray bytes = file.read(64);
    return QString::fromLatin1(bytes).trimmed();
}

// busnum or devnum: a small decimal number, or nothing.
std::optional<int> usbNumber(const QString &device, const char *name, int highest)
{
    const std::optional<QString> text = attribute(device, name);
    if (!text)
        return std::nullopt;
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    if (!digits.match(*text).hasMatch())
        return std::nullopt;
    const int value = text->toInt();
    if (value < 1 || value > highest)
        return std::nullopt;
    return value;
}

bool readableAndWritable(const QString &path)
{
#ifdef Q_OS_UNIX
    return ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0;
#else
    const QFileInfo info(path);
    return info.isReadable() && info.isWritable();
#endif
}

// A sysfs device that is a USBasp: Usable or NotUsable with its node, or
// Unchecked when its numbers or node are not what they should be.
UsbaspAccess usbaspAt(const QString &device, const UsbTree &tree)
{
    const std::optional<int> bus = usbNumber(device, "busnum", 255);
    const std::optional<int> dev = usbNumber(device, "devnum", 255);
    if (!bus || !dev)
        return unchecked(QStringLiteral("%1 has no usable busnum or devnum").arg(device));
    const QString node = QStringLiteral("%1/%2/%3")
                             .arg(tree.deviceFolder)
                             .arg(*bus, 3, 10, QLatin1Char('0'))
                             .arg(*dev, 3, 10, QLatin1Char('0'));
    if (!QFileInfo::exists(node))
        return unchecked(QStringLiteral("%1 is missing").arg(node));
    return {readableAndWritable(node) ? UsbaspAccess::Usable : UsbaspAccess::NotUsable, node, QString()};
}

// --- avrdude's output -------------------------------------------------------

QString lastCapture(const QString &text, const QRegularExpression &pattern, int group)
{
    QString found;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found = it.next().captured(group);
    return found;
}

Diagnosis verifyFailed(const QString &out, const std::optional<UsbaspAccess> &)
{
    // avrdude 7 says "at addr 0x0123", older ones "first mismatch at byte 0x0123".
    static const QRegularExpression at(
        QStringLiteral("(?:at addr|first mismatch at byte|at) 0x([0-9a-fA-F]+)"));
    const QRegularExpressionMatch m = at.match(out.mid(out.indexOf(QStringLiteral("verification"), 0, Qt::CaseInsensitive)));
    Diagnosis d{Finding::VerifyFailed, QStringLiteral("What Tavik holds now differs from what was sent")};
    bool ok = false;
    const int address = m.hasMatch() ? m.captured(1).toInt(&ok, 16) : -1;
    if (ok) {
        d.firstDifference = address;
        d.sentence += QStringLiteral(", first at address 0x%1").arg(address, 4, 16, QLatin1Char('0'));
    }
    d.sentence += QLatin1Char('.');
    return d;
}

Diagnosis signatureRefused(const QString &out, const std::optional<UsbaspAccess> &)
{
    static const QRegularExpression signature(
        QStringLiteral("device signature = 0x([0-9a-fA-F]{6})(?: \\(probably ([^)\\s]+)\\))?"));
    const QString bytes = lastCapture(out, signature, 1).toLower();
    if (bytes.isEmpty() || kSilentSignatures.contains(bytes))
        return {Finding::TargetSilent, kTargetSilent};
    const QString part = lastCapture(out, signature, 2);
    QString answered = QStringLiteral("%1 %2 %3").arg(bytes.mid(0, 2), bytes.mid(2, 2), bytes.mid(4, 2)).toUpper();
    if (!part.isEmpty() && !part.startsWith(QLatin1Char('.')))
        answered += QStringLiteral(", an %1").arg(part);
    return {Finding::WrongChip,
            QStringLiteral("This is not a Tavik (the chip answered as %1). Nothing was written.").arg(answered)};
}

Diagnosis targetSilent(const QString &, const std::optional<UsbaspAccess> &)
{
    return {Finding::TargetSilent, kTargetSilent};
}

// `note` follows the first sentence, e.g. that the bus could not be checked.
Diagnosis noAccess(const QString &node, const QString &note = QString())
{
    const QString where = node.isEmpty() ? QStringLiteral("it") : node;
    Diagnosis d{Finding::NoAccess,
                QStringLiteral("The USBasp programmer is plugged in, but you have no access to %1.%2 "
                               "Put this line into /etc/udev/rules.d/99-usbasp.rules, run "
                               "sudo udevadm control --reload-rules && sudo udevadm trigger, "
                               "and plug the USBasp in again:\n\n%3")
                    .arg(where, note.isEmpty() ? QString() : QLatin1Char(' ') + note, QLatin1String(kUsbaspUdevRule))};
    d.offerUdevRule = true;
    return d;
}

// avrdude could not reach the programmer; the bus says why. `refused` when
// avrdude itself saw the device but was not allowed to open it.
Diagnosis programmerProblem(bool refused, const std::optional<UsbaspAccess> &usb)
{
    if (!usb)
        return refused ? Diagnosis{Finding::NoAccess,
                                   QStringLiteral("The USBasp programmer is plugged in, but you have no access to it.")}
                       : Diagnosis{Finding::NoProgrammer, kNoProgrammer};
    switch (usb->state) {
    case UsbaspAccess::Absent:
        return {Finding::NoProgrammer, kNoProgrammer};
    case UsbaspAccess::NotUsable:
        return noAccess(usb->node);
    case UsbaspAccess::Usable:
        return {Finding::ProgrammerBusy,
                QStringLiteral("The USBasp programmer is plugged in and yours to use, but avrdude could not open it. "
                               "Close other programs that may use it, then unplug it and plug it in again.")};
    case UsbaspAccess::Unchecked:
        break;
    }
    // The bus could not be read, so both causes stay open: say what avrdude
    // saw, and that the rest could not be checked.
    const QString note = QStringLiteral("(Could not check the USB devices: %1.)").arg(usb->why);
    if (refused)
        return noAccess(QString(), note);
    Diagnosis d{Finding::NoProgrammer,
                kNoProgrammer + QStringLiteral(" If it is, you may have no access to it: add the udev rule below. ")
                    + note + QStringLiteral("\n\n") + QLatin1String(kUsbaspUdevRule)};
    d.offerUdevRule = true;
    return d;
}

Diagnosis programmerRefused(const QString &, const std::optional<UsbaspAccess> &usb)
{
    return programmerProblem(true, usb);
}

Diagnosis programmerNotFound(const QString &, const std::optional<UsbaspAccess> &usb)
{
    return programmerProblem(false, usb);
}

// The serial port avrdude was told to use, as it names it.
QString portNamed(const QString &out)
{
    static const QRegularExpression port(QStringLiteral("unable to open programmer \\S+ on port (\\S+)"));
    const QString named = lastCapture(out, port, 1);
    return named.isEmpty() ? QStringLiteral("the port chosen") : named;
}

Diagnosis portUnavailable(const QString &out, const std::optional<UsbaspAccess> &)
{
    return {Finding::PortUnavailable,
            QStringLiteral("The port %1 cannot be opened: it does not exist on this computer, or another program "
                           "holds it. Choose the programmer's port with Programmer… in the info panel (the logo), "
                           "close other programs that use it, and try again.")
                .arg(portNamed(out))};
}

Diagnosis serialProgrammerSilent(const QString &out, const std::optional<UsbaspAccess> &)
{
    return {Finding::ProgrammerSilent,
            QStringLiteral("No programmer answers on %1. Check that it is plugged in, and that Programmer… in the "
                           "info panel (the logo) names the right programmer, port and speed.")
                .arg(portNamed(out))};
}

struct OutputSign {
    QRegularExpression pattern;
    Diagnosis (*make)(const QString &output, const std::optional<UsbaspAccess> &usb);
};

// In order: the first sign found in the output decides.
const std::vector<OutputSign> &outputSigns()
{
    static const auto pattern = [](const char *p) {
        return QRegularExpression(QLatin1String(p), QRegularExpression::CaseInsensitiveOption);
    };
    static const std::vector<OutputSign> signs{
        {pattern("verification (?:mismatch|error)"), verifyFailed},
        {pattern("expected signature for"), signatureRefused},
        {pattern("target does(?:n't| not) answer|unable to enter programming mode|initialization failed"),
         targetSilent},
        // libusb opens a node it may only read, then every request on it is
        // refused: avrdude cannot even ask the USBasp for its name.
        {pattern("cannot open USB device|usb port permissions|"
                 "cannot query (?:manufacturer|product) for device: error sending control message: "
                 "Operation not permitted"),
         programmerRefused},
        {pattern("cannot find USB device|unable to open programmer usbasp"), programmerNotFound},
        // Programmers on a serial port (an Arduino as ISP, an STK500).
        {pattern("cannot open port|can't open device"), portUnavailable},
        // Never in step from the start; "not responding" alone is a stall
        // later in the run.
        {pattern("not in sync|unable to open programmer \\S+ on port"), serialProgrammerSilent},
    };
    return signs;
}

} // namespace

UsbaspAccess findUsbasp(const UsbTree &tree)
{
    const QDir root(tree.sysfsRoot);
    if (!root.exists())
        return unchecked(QStringLiteral("%1 is missing").arg(tree.sysfsRoot));
    if (!QFileInfo(tree.sysfsRoot).isReadable())
        return unchecked(QStringLiteral("%1 cannot be read").arg(tree.sysfsRoot));
    const QFileInfoList devices = root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Every USB bus shows at least its root hub; an empty list is not the truth.
    if (devices.isEmpty())
        return unchecked(QStringLiteral("%1 lists no USB devices").arg(tree.sysfsRoot));
    std::optional<UsbaspAccess> denied;
    std::optional<UsbaspAccess> odd;
    for (const QFileInfo &device : devices) {
        const QString path = device.filePath();
        // Interfaces ("1-1:1.0") carry no ids; they are not devices.
        if (!QFileInfo::exists(path + QStringLiteral("/idVendor")))
            continue;
        const std::optional<QString> vendor = attribute(path, "idVendor");
        const std::optional<QString> product = attribute(path, "idProduct");
        if (!vendor || !product) {
            odd = unchecked(QStringLiteral("%1 cannot be read").arg(path));
            continue;
        }
        if (vendor->compare(kVendor, Qt::CaseInsensitive) != 0 || product->compare(kProduct, Qt::CaseInsensitive) != 0)
            continue;
        const UsbaspAccess found = usbaspAt(path, tree);
        if (found.state == UsbaspAccess::Usable)
            return found;
        if (found.state == UsbaspAccess::NotUsable)
            denied = found;
        else
            odd = found;
    }
    if (denied)
        return *denied;
    if (odd)
        return *odd;
    return {UsbaspAccess::Absent, QString(), QString()};
}

namespace {

// avrdude comes with the editor on Windows and macOS; on Linux it is the
// system's own package.
QString avrdudeMissingSentence()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return QStringLiteral("avrdude, the program that talks to the programmer, is missing from the editor's folder "
                          "or cannot be started. Install Brisko Quarnel again (or unpack the whole zip again) and "
                          "try again.");
#else
    return QStringLiteral("avrdude, the program that talks to the programmer, is not installed or cannot be "
                          "started. Install it (on Debian and Ubuntu: sudo apt install avrdude) and try again.");
#endif
}

} // namespace

Diagnosis diagnose(const RunResult &run, const std::optional<UsbaspAccess> &usb)
{
    if (run.ending == RunResult::FailedToStart)
        return {Finding::AvrdudeMissing, avrdudeMissingSentence()};
    if (run.succeeded() || run.ending == RunResult::Cancelled)
        return {};
    for (const OutputSign &sign : outputSigns())
        if (sign.pattern.match(run.output).hasMatch())
            return sign.make(run.output, usb);
    return {};
}

} // namespace bq
