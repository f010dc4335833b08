#include "command_lines.h"

namespace bq {

namespace {

const QString kPart = QStringLiteral("m1284p");

QString quotedInDouble(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

} // namespace

QString memoryOperation(const QString &memory, QChar op, const QString &file)
{
    return memory + QLatin1Char(':') + op + QLatin1Char(':') + file + QStringLiteral(":i");
}

QString shellQuoted(const QString &word)
{
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString appleScriptLiteral(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return quotedInDouble(escaped);
}

QString terminalAvrdudeCommand(const QString &pathAvr, const QStringList &operations)
{
    QStringList words{shellQuoted(pathAvr + QStringLiteral("avrdude")), QStringLiteral("-C"),
                      shellQuoted(pathAvr + QStringLiteral("avrdude.conf")), QStringLiteral("-p"), kPart,
                      QStringLiteral("-P usb -c usbasp")};
    for (const QString &op : operations)
        words << QStringLiteral("-U") << shellQuoted(op);
    return words.join(QLatin1Char(' '));
}

QString terminalChain(const QStringList &commands) { return commands.join(QStringLiteral(" && ")); }

QStringList terminalRunArguments(const QString &command)
{
    return {QStringLiteral("-e"),
            QStringLiteral("tell application \"Terminal\" to do script ") + appleScriptLiteral(command),
            QStringLiteral("-e"), QStringLiteral("tell application \"Terminal\" to activate")};
}

QStringList terminalDelayArguments(int seconds)
{
    return {QStringLiteral("-e"), QStringLiteral("tell application \"System Events\" to delay %1").arg(seconds)};
}

QStringList terminalCloseArguments()
{
    return {QStringLiteral("-e"), QStringLiteral("tell application \"System Events\" to tell process \"Terminal\" "
                                                 "to keystroke \"w\" using command down")};
}

bool consoleCarries(const QString &text)
{
    for (const QChar c : text)
        if (c == QLatin1Char('%') || c == QLatin1Char('"') || c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString consoleCommand(const QString &script, const QStringList &arguments)
{
    const QString start = QStringLiteral("start \"\" cmd /k ");
    if (arguments.isEmpty())
        return start + quotedInDouble(script);
    QStringList words{quotedInDouble(script)};
    for (QString argument : arguments) {
        // The outer cmd sees the arguments outside quotes (the extra pair
        // shifts its quoting), so its own special characters are escaped;
        // it removes the carets before the inner cmd sees the name.
        for (const QChar special : QStringLiteral("^&|<>()"))
            argument.replace(special, QStringLiteral("^") + special);
        words << quotedInDouble(argument);
    }
    return start + quotedInDouble(words.join(QLatin1Char(' ')));
}

QStringList avrdudeArguments(const AvrdudeCommand &command, const QStringList &operations)
{
    QStringList arguments;
    if (!command.config.isEmpty())
        arguments << QStringLiteral("-C") << command.config;
    arguments << QStringLiteral("-p") << kPart << command.programmer;
    for (const QString &op : operations)
        arguments << QStringLiteral("-U") << op;
    return arguments;
}

} // namespace bq
