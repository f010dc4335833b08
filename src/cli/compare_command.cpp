// `brisko-quarnel compare FILE`: reads Tavik (as `read` does, into a
// temporary file) and says, button by button, how it differs from FILE.
// Nothing is written to Tavik or to FILE.
#include "formats/settings_compare.h"
#include "subcommands.h"

#include <QTemporaryDir>

namespace bq::cli {

int runCompare(const QStringList &arguments)
{
    QCommandLineParser parser;
    // The programmer options of `read`, handed on to it as given.
    const ProgrammerOptions programmer;
    programmer.addTo(parser);
    if (const int status = parse(parser, arguments, {QStringLiteral("FILE The settings file (.hex) to compare with.")});
        status >= 0)
        return status;
    const QString file = parser.positionalArguments()[0];
    HexImage fileImage;
    Model fileModel;
    if (!loadSettings(file, fileImage, fileModel))
        return Refused;

    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        say(QStringLiteral("No temporary folder for what Tavik holds: %1").arg(scratch.errorString()));
        return Refused;
    }
    const QString read = scratch.filePath(QStringLiteral("tavik.hex"));
    const QStringList readArguments = QStringList{arguments.value(0), QStringLiteral("read"), QStringLiteral("-o"), read} +
                                      programmer.given(parser);
    if (const int status = runRead(readArguments); status != Success)
        return status;
    HexImage tavikImage;
    Model tavik;
    if (!loadSettings(read, tavikImage, tavik))
        return Refused;

    const GearLibrary gear = userGearLibrary();
    const SettingsComparison comparison = compareSettings(fileModel, tavik, &gear);
    if (comparison.same()) {
        say(QStringLiteral("Tavik holds the same settings as %1.").arg(file));
        return Success;
    }
    print(QStringLiteral("Each line reads: in %1 → on Tavik.\n").arg(file).toUtf8());
    printLines(comparisonLines(comparison));
    return Refused;
}

} // namespace bq::cli
