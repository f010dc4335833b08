#pragma once
// The argument lists that start the programmer. Pure functions, so the exact
// commands can be checked without running them.
//
// File names come from the user and may hold blanks, quotes, ';', '&' or
// '$(...)'; no shell is involved, so each reaches avrdude as one literal
// argument.
#include <QString>
#include <QStringList>

namespace bq {

// The avrdude memory operation "memory:op:file:i" (Intel HEX). avrdude takes
// the format from the last ':', so colons inside the file name are fine.
QString memoryOperation(const QString &memory, QChar op, const QString &file);

// avrdude started directly with an argument list, on every system.

// Which avrdude, its configuration file ("" for its own) and the programmer.
struct AvrdudeCommand {
    QString program = QStringLiteral("avrdude");
    QString config;
    // The programmer, port and link options as one value, so tests can point
    // the same runs at another programmer.
    QStringList programmer{QStringLiteral("-c"), QStringLiteral("usbasp"), QStringLiteral("-P"),
                           QStringLiteral("usb")};
};
// [-C config] -p m1284p <programmer> [-U op]...
QStringList avrdudeArguments(const AvrdudeCommand &command, const QStringList &operations);

} // namespace bq
