#pragma once
// The texts and argument lists that start the programmer on each system.
// Pure functions, so the exact commands can be checked without running them.
//
// File names come from the user and may hold blanks, quotes, ';', '&' or
// '$(...)'; each builder makes such a name reach avrdude as one literal
// argument, or reports that it cannot.
#include <QString>
#include <QStringList>

namespace bq {

// The avrdude memory operation "memory:op:file:i" (Intel HEX). avrdude takes
// the format from the last ':', so colons inside the file name are fine.
QString memoryOperation(const QString &memory, QChar op, const QString &file);

// --- macOS: a command line typed into a Terminal window, sent by AppleScript.

// One word for a POSIX shell: in single quotes, with ' written as '\''.
QString shellQuoted(const QString &word);
// An AppleScript string literal: in double quotes, with \ and " escaped.
QString appleScriptLiteral(const QString &text);

// `pathAvr` + "avrdude -C " + `pathAvr` + "avrdude.conf -p m1284p -P usb
// -c usbasp", with every path shell-quoted, then " -U op" per operation.
QString terminalAvrdudeCommand(const QString &pathAvr, const QStringList &operations);
// Commands joined so that each runs only when the one before succeeded.
QString terminalChain(const QStringList &commands);

// osascript arguments: run the command in a new Terminal window, bring Terminal forward.
QStringList terminalRunArguments(const QString &command);
// osascript arguments: System Events waits `seconds`.
QStringList terminalDelayArguments(int seconds);
// osascript arguments: close the front Terminal window (Command-W).
QStringList terminalCloseArguments();

// --- Windows: a script started in a new console window that stays open.

// Whether cmd.exe can carry the text literally inside double quotes. '%' is
// expanded even there and '"' ends the quoting, so names with either (or a
// control character) cannot be passed.
bool consoleCarries(const QString &text);
// The text handed to "cmd /c": start "" cmd /k "script" ["arg"...]. With
// arguments the whole /k command is wrapped in one more pair of quotes,
// because cmd strips the first and last quote of a /k command holding more
// than two; the arguments, which the outer cmd then sees unquoted, have its
// special characters escaped with '^'. Every argument must pass consoleCarries.
QString consoleCommand(const QString &script, const QStringList &arguments = {});

// --- Every other system: avrdude started directly with an argument list.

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
