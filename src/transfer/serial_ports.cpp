/*
 * Collects port names from the registry on Windows or by file name pattern from /dev elsewhere,
 * then sorts them and drops duplicates for all systems alike.
 */
#include "serial_ports.h"

#include <QCollator>
#include <QDir>
#include <QSettings>
#include <algorithm>

namespace bq {

QStringList serialPorts()
{
    QStringList ports;
#ifdef Q_OS_WIN
    // Every serial port Windows has, its name (COM3) as each value.
    const QSettings map(QStringLiteral("HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM"), QSettings::NativeFormat);
    for (const QString &key : map.childKeys())
        ports << map.value(key).toString();
#else
#ifdef Q_OS_MACOS
    const QStringList patterns{QStringLiteral("cu.usbmodem*"), QStringLiteral("cu.usbserial*")};
#else
    const QStringList patterns{QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")};
#endif
    // Device nodes are neither regular files nor folders, so entryList finds them only with the
    // System filter.
    for (const QString &name : QDir(QStringLiteral("/dev")).entryList(patterns, QDir::System))
        ports << QStringLiteral("/dev/") + name;
#endif
    QCollator numbers;
    // Compares digits as numbers, which puts COM3 before COM10.
    numbers.setNumericMode(true);
    std::sort(ports.begin(), ports.end(), numbers);
    ports.removeDuplicates();
    return ports;
}

} // namespace bq
