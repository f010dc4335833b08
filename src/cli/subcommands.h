#pragma once
// What the subcommands share: their table entry, argument parsing, output.
#include "gear/gear_library.h"
#include "image/hex_image.h"
#include "mapping/settings_map.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace bq::cli {

enum Status { Success = 0, Refused = 1, UsageError = 2 };

struct Subcommand {
    const char *name;
    const char *synopsis; // arguments after the name, as in "FILE [--json]"
    const char *summary;
    bool drawsPictures; // needs a QGuiApplication (fonts)
    int (*run)(const QStringList &arguments); // arguments[0] is the program, [1] the name
};

const std::vector<Subcommand> &subcommands();

// Parses the arguments of one subcommand that takes exactly `positional`
// file names (their descriptions). Returns -1 to go on, or the status to
// exit with (help shown: 0; usage error: 2, said on stderr).
int parse(QCommandLineParser &parser, const QStringList &arguments, const QStringList &positional);

void say(const QString &message);       // a line to stderr
void print(const QByteArray &text);     // to stdout as it is
void printLines(const QStringList &lines);

// A settings file loaded as the window loads it. The editor's messages go to
// stderr; false when the editor would refuse the file.
bool loadSettings(const QString &path, HexImage &image, Model &model);

// The options that point the device commands at another programmer.
struct ProgrammerOptions {
    QCommandLineOption programmer{QStringLiteral("c"), QStringLiteral("avrdude's programmer (default usbasp)."),
                                  QStringLiteral("PROGRAMMER")};
    QCommandLineOption port{QStringLiteral("P"), QStringLiteral("avrdude's port (default usb)."), QStringLiteral("PORT")};
    QCommandLineOption baud{QStringLiteral("b"), QStringLiteral("avrdude's baud rate for serial programmers."),
                            QStringLiteral("BAUD")};
    void addTo(QCommandLineParser &parser) const { parser.addOptions({programmer, port, baud}); }
    // Those the user gave, as arguments for another device command.
    QStringList given(const QCommandLineParser &parser) const
    {
        QStringList arguments;
        for (const QCommandLineOption *option : {&programmer, &port, &baud})
            if (parser.isSet(*option))
                arguments << QLatin1Char('-') + option->names().first() << parser.value(*option);
        return arguments;
    }
};

// The user's gear library, which names commands in words; empty (said) when
// it cannot be read.
GearLibrary userGearLibrary();

// The folder of the program, links resolved.
QString programFolder();

int runCheck(const QStringList &arguments);
int runShow(const QStringList &arguments);
int runDiff(const QStringList &arguments);
int runImport(const QStringList &arguments);
int runSheet(const QStringList &arguments);
int runRead(const QStringList &arguments);
int runSend(const QStringList &arguments);
int runFirmware(const QStringList &arguments);
int runCompare(const QStringList &arguments);
int runHistory(const QStringList &arguments);
int runExportPage(const QStringList &arguments);
int runImportPage(const QStringList &arguments);
int runExportButton(const QStringList &arguments);
int runImportButton(const QStringList &arguments);
int runGear(const QStringList &arguments);
int runMidi(const QStringList &arguments);

} // namespace bq::cli
