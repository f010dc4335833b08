// The commands on page and button files and on Tavik's history: export-page,
// import-page, export-button, import-button and history. A load puts a page
// or a button in as Paste page and Paste do; every other byte stays BASE's.
#include "subcommands.h"
#include "formats/page_file.h"
#include "transfer/controller_history.h"
#include "transfer/file_transfer.h"
#include "transfer/part_files.h"
#include "transfer/runtime_folder.h"

#include <QDir>
#include <functional>

namespace bq::cli {

namespace {

// A page (1 to 6) or an IA number (1 to 36).
struct PartKind {
    const char *what;      // "page", "button"
    const char *numberArg; // the positional argument's help
    // The largest number a user may type, inclusive; partNumber returns at most one less.
    int highest;
};
// The help text spells out the limit that PAGES sets, so the two must change together; the same
// holds for MAX2 in the next line.
const PartKind kPage{"page", "N The page, 1 to 6.", PAGES};
const PartKind kButton{"button", "N The IA number of the button, 1 to 36.", MAX2};

// The number given, 0-based; -1 after saying why it is none.
int partNumber(const PartKind &kind, const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    // `1` becomes 0 and the highest number becomes highest - 1, ready to index the model; `0`,
    // `abc` and anything above the limit are refused.
    if (ok && n >= 1 && n <= kind.highest)
        return n - 1;
    say(QStringLiteral("%1 is not a %2 number: give 1 to %3.").arg(text, QLatin1String(kind.what)).arg(kind.highest));
    return -1;
}

// Shared so that export and import spell the option alike. The caller keeps the returned object,
// adds it to its parser and later reads the value through it.
QCommandLineOption output(const QString &what)
{
    return QCommandLineOption({QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("Write the %1 to this file.").arg(what), QStringLiteral("OUT"));
}

// The part number of an export or import (its second argument), 0-based;
// -1 after saying why when it or the output file is missing or wrong.
int numberAndOutput(const QCommandLineParser &parser, const QCommandLineOption &out, const PartKind &kind)
{
    // Index 1 exists only because the callers have run parse() with two descriptions, which
    // accepts exactly that many arguments.
    const int n = partNumber(kind, parser.positionalArguments()[1]);
    // The parser itself does not insist on an option, so it is checked here; `-o ""` counts as
    // missing too. A bad number has already been reported, so just one message appears.
    if (n >= 0 && parser.value(out).isEmpty()) {
        say(QStringLiteral("Missing -o OUT: the file to write."));
        return -1;
    }
    return n;
}

// The steps common to both exports; `write` receives the loaded model, the 0-based number and the
// output path. Arguments are checked before the settings file is read, so a usage error gives
// status 2 even if that file is bad as well.
int exportPart(const QStringList &arguments, const PartKind &kind,
               const std::function<Outcome(const Model &, int, const QString &)> &write)
{
    QCommandLineParser parser;
    const QCommandLineOption out = output(QStringLiteral("%1 file (JSON)").arg(QLatin1String(kind.what)));
    parser.addOption(out);
    // A status of 0 or more means stop here with it (help shown or usage error); -1 means go on.
    if (const int status = parse(parser, arguments,
                                 {QStringLiteral("FILE The settings file (.hex)."), QLatin1String(kind.numberArg)});
        status >= 0)
        return status;
    const QStringList given = parser.positionalArguments();
    const int n = numberAndOutput(parser, out, kind);
    if (n < 0)
        return UsageError;
    HexImage image;
    Model model;
    if (!loadSettings(given[0], image, model))
        return Refused;
    if (const Outcome written = write(model, n, parser.value(out)); !written.ok) {
        say(written.message);
        return Refused;
    }
    return Success;
}

// The steps common to both imports: BASE is loaded into `image` and `model`, `load` changes one
// part of that model, and the model is encoded back into the same image, which is written to OUT.
// BASE is only read, unless OUT names the same file.
int importPart(const QStringList &arguments, const PartKind &kind,
               const std::function<Outcome(const QString &, Model &, int)> &load)
{
    QCommandLineParser parser;
    const QCommandLineOption onto(QStringLiteral("onto"),
                                  QStringLiteral("The settings file the %1 goes into (default: the template image).")
                                      .arg(QLatin1String(kind.what)),
                                  QStringLiteral("BASE"));
    const QCommandLineOption out = output(QStringLiteral("settings file"));
    parser.addOptions({onto, out});
    if (const int status = parse(parser, arguments,
                                 {QStringLiteral("JSON The %1 file.").arg(QLatin1String(kind.what)),
                                  QLatin1String(kind.numberArg)});
        status >= 0)
        return status;
    const QStringList given = parser.positionalArguments();
    const int n = numberAndOutput(parser, out, kind);
    if (n < 0)
        return UsageError;
    // The file name is appended without a separator, so the folder text has to end with one.
    const QString base =
        parser.isSet(onto) ? parser.value(onto) : runtimeFolder(programFolder()) + QStringLiteral("default.hex");
    HexImage image;
    Model model;
    // BASE must be in the model before the part is loaded, since decoding it afterwards would
    // overwrite the part.
    if (!loadSettings(base, image, model))
        return Refused;
    if (const Outcome loaded = load(given[0], model, n); !loaded.ok) {
        say(loaded.message);
        return Refused;
    }
    for (const Outcome &step : {encodeForSave(image, model), image.write_hex_with_checksums(parser.value(out))})
        if (!step.ok) {
            say(step.message);
            return Refused;
        }
    return Success;
}

} // namespace

int runExportPage(const QStringList &arguments)
{
    // The page number arrives 0-based from exportPart, and the outcome of the write goes back to
    // it to be reported.
    return exportPart(arguments, kPage, [](const Model &model, int page, const QString &out) {
        return writePageFile(out, pageContent(model, page));
    });
}

int runImportPage(const QStringList &arguments)
{
    return importPart(arguments, kPage, [](const QString &file, Model &model, int page) {
        PageContent content;
        const Outcome read = readPageFile(file, content);
        // The page is read into a separate object and pasted only when that succeeded, so a bad
        // file leaves the model as BASE had it.
        if (read.ok)
            pastePage(model, page, content);
        return read;
    });
}

int runExportButton(const QStringList &arguments)
{
    return exportPart(arguments, kButton, [](const Model &model, int entry, const QString &out) {
        // The 0-based number indexes the array directly: button 36 is ias[35].
        return writeButtonFile(out, model.ias[entry]);
    });
}

int runImportButton(const QStringList &arguments)
{
    return importPart(arguments, kButton, [](const QString &file, Model &model, int entry) {
        IA button;
        const Outcome read = readButtonFile(file, button);
        // As with a page, the model's button is touched only after the whole file was read without
        // a problem.
        if (read.ok)
            copyButton(model.ias[entry], button, CopyKind::Full);
        return read;
    });
}

int runHistory(const QStringList &arguments)
{
    QCommandLineParser parser;
    // The empty list means that this command accepts no positional arguments.
    if (const int status = parse(parser, arguments, {}); status >= 0)
        return status;
    const ControllerHistory history;
    const std::vector<HistoryEntry> entries = history.entries();
    // An empty history is not an error: the notice goes to stderr, the loop below prints nothing,
    // and the status is 0, so a script sees empty output.
    if (entries.empty())
        say(QStringLiteral("No history kept yet in %1").arg(QDir::toNativeSeparators(history.folder())));
    for (const HistoryEntry &e : entries)
        print(QStringLiteral("%1  %2  %3\n")
                  .arg(e.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QDir::toNativeSeparators(e.path),
                       e.summary())
                  .toUtf8());
    return Success;
}

} // namespace bq::cli
