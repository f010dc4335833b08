// The commands on settings files: check, show, diff, import and sheet.
#include "formats/settings_diff.h"
#include "formats/settings_json.h"
#include "formats/settings_words.h"
#include "sheet/settings_sheet.h"
#include "subcommands.h"
#include "transfer/file_transfer.h"
#include "transfer/runtime_folder.h"

#include <QFile>
#include <QFileInfo>

namespace bq::cli {

namespace {

// Shared by import and sheet so that both spell the option alike; the argument only completes the
// help text.
QCommandLineOption outputOption(const QString &what)
{
    return QCommandLineOption({QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("Write the %1 to this file.").arg(what), QStringLiteral("OUT"));
}

// The required -o; empty after saying so when it is missing.
QString requiredOutput(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    const QString out = parser.value(option);
    // An option given with an empty value is treated as missing. The caller turns the empty result
    // into a usage error.
    if (out.isEmpty())
        say(QStringLiteral("Missing -o OUT: the file to write."));
    return out;
}

// Says the reason itself on each failure, so the caller only has to return Refused. The bytes in
// json are to be used only after true.
bool readJsonFile(const QString &path, QByteArray &json)
{
    const QFileInfo info(path);
    // A folder gets the same message as a path that does not exist.
    if (!info.exists() || info.isDir()) {
        say(QStringLiteral("%1: %2").arg(path, QLatin1String(kFileDoesNotExist)));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("Cannot read \"%1\":\n%2").arg(path, file.errorString()));
        return false;
    }
    json = file.readAll();
    // readAll has no failure result of its own and may hand back only part of the file, so the
    // error state has to be asked for afterwards.
    if (file.error() != QFileDevice::NoError) {
        say(QStringLiteral("Cannot read \"%1\":\n%2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

} // namespace

// The answer is the exit status: the loaded image and model are dropped, and nothing is printed to
// stdout on success.
int runCheck(const QStringList &arguments)
{
    QCommandLineParser parser;
    if (const int status = parse(parser, arguments, {QStringLiteral("FILE The settings file (.hex).")}); status >= 0)
        return status;
    HexImage image;
    Model model;
    return loadSettings(parser.positionalArguments()[0], image, model) ? Success : Refused;
}

int runShow(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("The settings as JSON (see docs/settings-json.md)."));
    parser.addOption(json);
    if (const int status = parse(parser, arguments, {QStringLiteral("FILE The settings file (.hex).")}); status >= 0)
        return status;
    HexImage image;
    Model model;
    if (!loadSettings(parser.positionalArguments()[0], image, model))
        return Refused;
    // The JSON is made from the model alone. The gear library is loaded only for the text form, so
    // a library that cannot be read causes no message with --json.
    if (parser.isSet(json)) {
        print(settingsJson(model));
    } else {
        const GearLibrary gear = userGearLibrary();
        print(settingsText(model, &gear).toUtf8());
    }
    return Success;
}

// The exit status follows the settings only. Two files with equal settings and three differing
// bytes elsewhere give Success, with those bytes listed under --bytes or counted in a notice
// otherwise.
int runDiff(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption bytes(QStringLiteral("bytes"),
                                   QStringLiteral("Also list the bytes outside the settings that differ."));
    parser.addOption(bytes);
    if (const int status = parse(parser, arguments,
                                 {QStringLiteral("A The first settings file."), QStringLiteral("B The second settings file.")});
        status >= 0)
        return status;
    HexImage imageA, imageB;
    Model a, b;
    const QStringList files = parser.positionalArguments();
    // Stops at the first file that does not load, so B is not tried when A is refused.
    if (!loadSettings(files[0], imageA, a) || !loadSettings(files[1], imageB, b))
        return Refused;
    const GearLibrary gear = userGearLibrary();
    const QStringList differences = settingsDifferences(a, b, &gear);
    printLines(differences);
    // Worked out even without --bytes, because the notice below needs the count.
    const QStringList other = unnamedByteDifferences(imageA, imageB);
    if (parser.isSet(bytes)) {
        // With --bytes the heading is printed even when nothing differs, which tells the reader
        // that the bytes were compared.
        print(other.isEmpty() ? QByteArray("Bytes outside the settings: none differ\n")
                              : QByteArray("Bytes outside the settings:\n"));
        for (const QString &line : other)
            print("  " + line.toUtf8() + '\n');
    } else if (!other.isEmpty()) {
        // Said as a message rather than printed, so stdout holds just the differences in the
        // settings.
        say(QStringLiteral("%1 bytes outside the settings differ and are not compared; --bytes lists them.")
                .arg(other.size()));
    }
    return differences.isEmpty() ? Success : Refused;
}

// Takes the settings from the JSON and the remaining bytes from a base image, then writes the two
// together to OUT. Every check on the input comes before that single write at the end, so a
// refused JSON or base leaves OUT untouched.
int runImport(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption onto(QStringLiteral("onto"),
                                  QStringLiteral("The settings file whose other bytes the result keeps "
                                                 "(default: the template image)."),
                                  QStringLiteral("BASE"));
    const QCommandLineOption output = outputOption(QStringLiteral("settings file"));
    parser.addOptions({onto, output});
    if (const int status = parse(parser, arguments, {QStringLiteral("JSON The settings as JSON.")}); status >= 0)
        return status;
    const QString out = requiredOutput(parser, output);
    if (out.isEmpty())
        return UsageError;
    const QString jsonFile = parser.positionalArguments()[0];
    QByteArray json;
    if (!readJsonFile(jsonFile, json))
        return Refused;
    Model imported;
    // settingsFromJson returns the problem as text; an empty string means the model was filled.
    if (const QString problem = settingsFromJson(json, imported); !problem.isEmpty()) {
        say(QStringLiteral("%1: %2").arg(jsonFile, problem));
        return Refused;
    }
    // The file name is joined on directly, so runtimeFolder has to return a path that ends in a
    // separator.
    const QString base = parser.isSet(onto) ? parser.value(onto) : runtimeFolder(programFolder()) + QStringLiteral("default.hex");
    HexImage image;
    // Needed only because loadSettings fills both an image and a model. The base's own settings go
    // unused: the imported model is what gets encoded into the image.
    Model baseModel;
    if (!loadSettings(base, image, baseModel))
        return Refused;
    if (const Outcome encoded = encodeForSave(image, imported); !encoded.ok) {
        say(encoded.message);
        return Refused;
    }
    if (const Outcome written = image.write_hex_with_checksums(out); !written.ok) {
        say(written.message);
        return Refused;
    }
    return Success;
}

// The output option is checked before the settings file is loaded, so a missing -o is a usage
// error even when FILE could not be read either.
int runSheet(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption output = outputOption(QStringLiteral("sheet (PDF)"));
    parser.addOption(output);
    if (const int status = parse(parser, arguments, {QStringLiteral("FILE The settings file (.hex).")}); status >= 0)
        return status;
    const QString out = requiredOutput(parser, output);
    if (out.isEmpty())
        return UsageError;
    const QString file = parser.positionalArguments()[0];
    HexImage image;
    Model model;
    if (!loadSettings(file, image, model))
        return Refused;
    const GearLibrary gear = userGearLibrary();
    // The sheet is given the file's name without its folder, so the user's path is not passed on
    // to it.
    if (const Outcome written = writeSettingsSheet(model, out, QFileInfo(file).fileName(), &gear); !written.ok) {
        say(written.message);
        return Refused;
    }
    return Success;
}

} // namespace bq::cli
