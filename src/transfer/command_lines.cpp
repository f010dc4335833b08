/*
 * Builds avrdude's arguments as a list, one element per argument, so that no quoting is needed.
 */
#include "command_lines.h"

namespace bq {

namespace {

const QString kPart = QStringLiteral("m1284p");

} // namespace

QString memoryOperation(const QString &memory, QChar op, const QString &file)
{
    return memory + QLatin1Char(':') + op + QLatin1Char(':') + file + QStringLiteral(":i");
}

QStringList avrdudeArguments(const AvrdudeCommand &command, const QStringList &operations)
{
    QStringList arguments;
    if (!command.config.isEmpty())
        arguments << QStringLiteral("-C") << command.config;
    arguments << QStringLiteral("-p") << kPart << command.programmer;
    // Each operation gets its own -U, and avrdude carries them out in the order given.
    for (const QString &op : operations)
        arguments << QStringLiteral("-U") << op;
    return arguments;
}

} // namespace bq
