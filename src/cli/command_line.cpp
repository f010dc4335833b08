/*
 * Decides whether the program was started for a command or for the editor window, and holds the
 * helpers for the command functions. run() looks the first argument up in the table of
 * subcommands, creates the kind of Qt application that command needs and calls its function; an
 * empty result tells the caller to open the window. runInConsole() wraps it for a start with no
 * window and turns that empty result into a usage error. The same table feeds the general help and
 * parse(), so a command's name and synopsis are written once. Output goes to stdout through
 * print(), messages to stderr through say().
 */
#include "command_line.h"
#include "model/model.h"
#include "sheet/bundled_fonts.h"
#include "subcommands.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <cstdio>
#include <memory>
#ifdef Q_OS_WIN
#include <windows.h>
#include <shellapi.h>
#endif

namespace bq::cli {

namespace {

// Options Qt itself takes for the window; they still open the window.
const QStringList kWindowOptions = {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                                    "qwindowtitle", "qwindowicon", "reverse", "session", "style", "stylesheet",
                                    "widgetcount", "display", "geometry", "name", "title", "visual", "sync"};

// The first argument as given: Windows hands argv over in the ANSI code
// page, where a file name outside it (a user's folder "Łukasz 田中", say)
// arrives as question marks, so there it is taken from the wide command line.
QString firstArgument(char **argv)
{
#ifdef Q_OS_WIN
    int count = 0;
    // The array belongs to the caller and is released with LocalFree, after the text has been
    // copied into a QString. If the call fails, argv below is used after all.
    if (LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        const QString first = count > 1 ? QString::fromWCharArray(wide[1]) : QString();
        LocalFree(wide);
        return first;
    }
#endif
    // Needs argc of at least 2, which run() checks first.
    return QString::fromLocal8Bit(argv[1]);
}

QString versionText()
{
    // "v 1.01" is shown as "1.01".
    return QStringLiteral("Brisko Quarnel %1 build %2").arg(QString::fromLatin1(VERSION).remove(QStringLiteral("v ")),
                                                           QLatin1String(BUILD));
}

QString helpText()
{
    QString text = QStringLiteral("Usage: brisko-quarnel [FILE.hex]\n"
                                  "       brisko-quarnel COMMAND ARGUMENTS...\n\n"
                                  "Without a command the editor window opens. The commands:\n\n");
    for (const Subcommand &s : subcommands())
        text += QStringLiteral("  %1 %2\n      %3\n")
                    .arg(QLatin1String(s.name), QLatin1String(s.synopsis), QLatin1String(s.summary));
    text += QStringLiteral("\n  brisko-quarnel COMMAND --help  tells more about one command.\n"
                           "  -h, --help     this help\n"
                           "  -v, --version  the version\n\n"
                           "Exit status: 0 success, 1 refused or different, 2 usage error.\n");
    return text;
}

// The match is exact, including case. The pointer leads into the static table, so it stays good
// until the program ends; it is null for an unknown name.
const Subcommand *find(const QString &name)
{
    for (const Subcommand &s : subcommands())
        if (name == QLatin1String(s.name))
            return &s;
    return nullptr;
}

// True for options answered here without a window. "--style=fusion" is cut to "style", found among
// the window's options and left to Qt; "--help" and an unknown "--foo" are not found there and go
// to runTopLevel(). Of the single-dash forms only -h and -v count.
bool isTopLevelOption(const QString &arg)
{
    if (!arg.startsWith(QStringLiteral("--")) || arg == QStringLiteral("--"))
        return arg == QStringLiteral("-h") || arg == QStringLiteral("-v");
    const QString name = arg.mid(2).section(QLatin1Char('='), 0, 0);
    return !kWindowOptions.contains(name);
}

int runTopLevel(const QString &arg)
{
    if (arg == QStringLiteral("-h") || arg == QStringLiteral("--help") || arg == QStringLiteral("--help-all")) {
        print(helpText().toUtf8());
        return Success;
    }
    if (arg == QStringLiteral("-v") || arg == QStringLiteral("--version")) {
        print((versionText() + QLatin1Char('\n')).toUtf8());
        return Success;
    }
    // Reached by any "--" option that is neither Qt's nor known here, so a mistyped one gives an
    // error and no window.
    say(QStringLiteral("Unknown option '%1'. Try 'brisko-quarnel --help'.").arg(arg));
    return UsageError;
}

} // namespace

const std::vector<Subcommand> &subcommands()
{
    // Built on the first call and then kept, which find() relies on when it returns pointers into
    // it. The flag before each function is drawsPictures; only "sheet" sets it.
    static const std::vector<Subcommand> table = {
        {"check", "FILE", "Exit 0 when the editor would load the settings file, else 1 with the editor's message.",
         false, runCheck},
        {"show", "FILE [--json]", "The settings in words, or as JSON.", false, runShow},
        {"diff", "A B [--bytes]",
         "The differences of the settings in words; exit 0 when equal, 1 when they differ.", false, runDiff},
        {"import", "JSON [--onto BASE.hex] -o OUT.hex",
         "The settings of the JSON written onto a copy of BASE (or of the template).", false, runImport},
        {"sheet", "FILE -o OUT.pdf", "A printable sheet of the settings, one A4 page per button page.", true,
         runSheet},
        {"read", "-o OUT.hex", "Reads the settings from Tavik into a file.", false, runRead},
        {"send", "[--full] FILE", "Sends the settings file to Tavik: writes what differs from what Tavik holds, then checks every byte.", false, runSend},
        {"firmware", "FILE.hex", "Updates Tavik's firmware, saving its settings to a dated backup first.", false,
         runFirmware},
        {"compare", "FILE", "Reads Tavik and says, button by button, how it differs from FILE; exit 0 when equal, "
                            "1 when they differ.", false, runCompare},
        {"history", "", "Tavik's history, newest first: when each image was read, its file, and what replaced it.",
         false, runHistory},
        {"export-page", "FILE.hex N -o PAGE.json", "Page N (1 to 6) of the settings file as a page file.", false,
         runExportPage},
        {"import-page", "PAGE.json N [--onto BASE.hex] -o OUT.hex",
         "The page file put onto page N of a copy of BASE (or of the template), as Paste page does.", false,
         runImportPage},
        {"export-button", "FILE.hex N -o BUTTON.json", "Button IA N (1 to 36) of the settings file as a button file.",
         false, runExportButton},
        {"import-button", "BUTTON.json N [--onto BASE.hex] -o OUT.hex",
         "The button file put onto IA N of a copy of BASE (or of the template), as Paste does.", false,
         runImportButton},
        {"gear", "import PATH... | list | channel N DEVICE | name N cc|pc NUMBER TEXT | export FILE.csv",
         "The gear library that names each command's target in show, diff and sheet.", false, runGear},
        {"midi", "ports | send [PORT] pc|cc NUMBER [VALUE] [--channel N] | monitor [PORT] [FILE.hex] [--count N] "
                 "[--seconds S] [--json]",
         "MIDI ports; a PC or CC sent to the gear; what arrives, named and traced to the buttons of FILE.", false,
         runMidi},
    };
    return table;
}

std::optional<int> run(int argc, char **argv)
{
    if (argc < 2)
        return std::nullopt;
    const QString first = firstArgument(argv);
    const Subcommand *command = find(first);
    // A command's name wins over a file of the same name: a file called "show" has to be given as
    // "./show". A mistyped "shwo" that is no file gets a message.
    if (!command && !isTopLevelOption(first)) {
        // Options go to the window's toolkit; a word is a file to open, or a typo.
        if (first.startsWith(QLatin1Char('-')) || QFileInfo::exists(first))
            return std::nullopt;
        say(QStringLiteral("'%1' is neither a command nor a file. Try 'brisko-quarnel --help'.").arg(first));
        return UsageError;
    }
    // Created only once it is certain that no window is wanted, so a caller that gets an empty
    // result can still create its own application. It lives until the command has returned.
    std::unique_ptr<QCoreApplication> app;
    if (command && command->drawsPictures) {
        // Drawing needs fonts, not a screen; Windows always has its own
        // font system, which the offscreen platform there does not use.
#ifndef Q_OS_WIN
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
        // The platform must be set before this line, and the fonts can be added only after it,
        // since Qt's font database and programFolder() both need the application object.
        app = std::make_unique<QGuiApplication>(argc, argv);
        installBundledFonts(programFolder());
    } else {
        // Commands that draw nothing get no GUI application and so need no display.
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("brisko-quarnel"));
    QCoreApplication::setApplicationVersion(versionText());
    if (!command)
        return runTopLevel(first);
    // Qt's own argument list is passed on: on Windows it comes from the wide command line, so file
    // names outside the code page survive there too.
    return command->run(QCoreApplication::arguments());
}

int runInConsole(int argc, char **argv)
{
    // A value means the command line was dealt with, even if by an error; only an empty result
    // goes on to the messages below.
    if (const std::optional<int> status = run(argc, argv))
        return *status;
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (first.isEmpty())
        std::fputs(helpText().toLocal8Bit().constData(), stderr);
    else
        std::fprintf(stderr, "'%s' is not a command; the editor window opens files given to brisko-quarnel.exe.\n"
                             "Try '--help'.\n", first.toLocal8Bit().constData());
    return UsageError;
}

// ---- Shared helpers.

int parse(QCommandLineParser &parser, const QStringList &arguments, const QStringList &positional)
{
    // The argument after the program's name must be a command from the table, as the result is
    // used unchecked.
    const Subcommand *command = find(arguments.value(1));
    parser.setApplicationDescription(QLatin1String(command->summary));
    // Makes "-json" mean the same as "--json", not four short options run together.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("This help."));
    parser.addOption(help);
    // Each entry is a name, a blank and its description, split at the first blank.
    for (const QString &p : positional)
        parser.addPositionalArgument(p.section(QLatin1Char(' '), 0, 0), p.section(QLatin1Char(' '), 1));
    QStringList rest = arguments;
    rest.removeAt(1); // the parser sees "brisko-quarnel ARGS..."
    const QString usage = QStringLiteral("Usage: brisko-quarnel %1 %2")
                              .arg(QLatin1String(command->name), QLatin1String(command->synopsis));
    // parse() only reports an error, where process() would end the program itself; so the usage
    // line can be added and the status returned.
    if (!parser.parse(rest)) {
        say(parser.errorText() + QLatin1Char('\n') + usage);
        return UsageError;
    }
    // Asked before the arguments are counted, so that "show --help" works without a FILE.
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        // Qt's own usage line does not name the command, so the one from the table replaces it.
        // Without the multiline option ^ matches only at the start of the text.
        text.replace(QRegularExpression(QStringLiteral("^Usage: [^\\n]*")), usage);
        print(text.toUtf8());
        return Success;
    }
    if (parser.positionalArguments().size() != positional.size()) {
        say((parser.positionalArguments().size() < positional.size() ? QStringLiteral("Missing arguments.")
                                                                    : QStringLiteral("Too many arguments."))
            + QLatin1Char('\n') + usage);
        return UsageError;
    }
    // Not an exit status: it tells the command to go on. Any other result is the status to end
    // with.
    return -1;
}

// Converted to the local 8-bit encoding, unlike print(), which writes its bytes as they are.
void say(const QString &message)
{
    const QByteArray text = message.toLocal8Bit() + '\n';
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    std::fflush(stderr);
}

void print(const QByteArray &text)
{
    // Written by length, so a zero byte in the text does not cut it short.
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fflush(stdout);
}

void printLines(const QStringList &lines)
{
    for (const QString &line : lines)
        print(line.toUtf8() + '\n');
}

bool loadSettings(const QString &path, HexImage &image, Model &model)
{
    const DecodeResult result = loadImageFile(path, image, model);
    // Messages are passed on even when the file was decoded, so warnings are seen as well as
    // errors.
    for (const Message &m : result.messages)
        say(QStringLiteral("%1: %2").arg(path, m.text));
    return result.decoded;
}

// The canonical path follows symbolic links, so a link to the program still leads to its real
// folder. Needs the application object to exist.
QString programFolder() { return QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath(); }

} // namespace bq::cli
