// `brisko-quarnel midi ...`: the MIDI ports, a PC or CC sent to the gear, and
// the monitor of what arrives, in the words, names and trace of the window.
#include "midi/midi_describe.h"
#include "subcommands.h"
#include "transfer/midi_ports.h"
#include "transfer/programmer_options.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QJsonDocument>
#include <QSettings>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <limits>
#include <optional>

namespace bq::cli {

namespace {

// Runs the `midi` command: runMidi finds the action by its word in kActions and hands it the
// arguments after that word, and what the action returns becomes the exit status. Sending and
// monitoring split options from words, check them, and only then look for a port, so a usage error
// touches no MIDI device. Sending opens the output for one message; monitoring opens the input and
// stays in the Qt event loop until a count, a time limit or a signal quits it. Results go to
// stdout through print, problems and notices to stderr through say, so piped output holds results
// only.
const char *const kMidiUsage =
    "Usage: brisko-quarnel midi ports\n"
    "       brisko-quarnel midi send [PORT] pc NUMBER [--channel N]\n"
    "       brisko-quarnel midi send [PORT] cc NUMBER VALUE [--channel N]\n"
    "       brisko-quarnel midi monitor [PORT] [FILE.hex] [--count N] [--seconds S] [--json] [--timing]";

const char *const kMidiHelp =
    "MIDI through the interface that links the computer with the Tavik and the gear.\n\n"
    "  ports        every MIDI input and output, one a line, with its system\n"
    "  send         a program change or control change to an output, from the\n"
    "               computer: channel 1 to 16 (default 1), numbers 0 to 127\n"
    "  monitor      each message arriving at an input, one a line: the time, the\n"
    "               bytes, the words, the gear's name and, with FILE.hex, the\n"
    "               buttons of those settings that send it. Ends after --count\n"
    "               messages, --seconds, or at Ctrl+C. Clock and active sensing\n"
    "               are left out unless --timing is given.\n\n"
    "PORT is a port's whole name or a part of it that fits one port only.\n"
    "Without PORT, the port chosen in the MIDI window is taken; BQ_MIDI_IN and\n"
    "BQ_MIDI_OUT, when set, name the input and the output instead.\n\n"
    "Exit status: 0 success, 1 refused or the port not found, 2 usage error.\n";

// Returns the status, so a caller can refuse with a single `return usage(...)`.
int usage(const QString &problem)
{
    say(problem + QLatin1Char('\n') + QLatin1String(kMidiUsage));
    return UsageError;
}

// The options after the words; what is left stays in `words`.
struct Options {
    QStringList words;
    // Unset means not given, which differs from an empty value: `--count=` stores an empty string,
    // which the number check then refuses.
    std::optional<QString> channel, count, seconds;
    bool json = false;
    bool timing = false;
    // Splitting stops at the first bad option, so callers test this before they use the other
    // fields.
    QString problem;
};

// Options may stand anywhere among the words, and a repeated one overwrites the earlier. `valued`
// and `flags` hold names without dashes. A valued name other than channel or count lands in
// `seconds`, and a flag other than json in `timing`, so a new option needs a case of its own here.
Options splitOptions(const QStringList &args, const QStringList &valued, const QStringList &flags)
{
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        QString name = args[i];
        // The length test must come before name[1], which does not exist in a one-character
        // argument.
        if (!name.startsWith(QLatin1Char('-')) || name == QStringLiteral("-") || name.size() < 2
            || name[1].isDigit()) { // "-1" is a number (refused later), not an option
            o.words << name;
            continue;
        }
        QString value;
        const bool inlineValue = name.contains(QLatin1Char('='));
        if (inlineValue) {
            // Taken before the name is cut at the first equals sign; later ones stay in the value,
            // so `--count=a=b` gives `a=b`.
            value = name.section(QLatin1Char('='), 1);
            name = name.section(QLatin1Char('='), 0, 0);
        }
        name.remove(QRegularExpression(QStringLiteral("^--?")));
        // A flag with an inline value, such as `--json=1`, fails this test and the next, and ends
        // as an unknown option.
        if (flags.contains(name) && !inlineValue) {
            (name == QStringLiteral("json") ? o.json : o.timing) = true;
        } else if (valued.contains(name)) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    o.problem = QStringLiteral("--%1 needs a value.").arg(name);
                    return o;
                }
                // The next argument is taken even when it begins with a dash, and skipped by the
                // loop: `--channel -1` yields -1, which the range check refuses.
                value = args[++i];
            }
            (name == QStringLiteral("channel") ? o.channel : name == QStringLiteral("count") ? o.count : o.seconds) =
                value;
        } else {
            o.problem = QStringLiteral("Unknown option '%1'.").arg(args[i]);
            return o;
        }
    }
    return o;
}

// A whole number in [low, high], or nullopt.
std::optional<int> number(const QString &text, int low, int high)
{
    bool ok = false;
    // The conversion fails on empty text, on trailing letters as in `12a` and on values too large
    // for an int.
    const int value = text.toInt(&ok, 10);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// The port typed, or the one kept for the user (the environment's first).
std::optional<MidiPort> pickPort(const QString &typed, bool input)
{
    QString want = typed;
    if (want.isEmpty()) {
        const MidiChoice choice = rememberedMidiChoice(*userSettings());
        want = input ? choice.input : choice.output;
        if (want.isEmpty()) {
            say(QStringLiteral("Which MIDI %1? Name it, or choose one in the MIDI window.")
                    .arg(input ? QStringLiteral("input") : QStringLiteral("output")));
            return std::nullopt;
        }
    }
    // A kept name goes through the same lookup as a typed one, against the ports listed at this
    // moment.
    const MidiPortMatch match = findMidiPort(listMidiPorts(), want, input);
    if (!match.found) {
        say(match.error);
        return std::nullopt;
    }
    return match.port;
}

int runPorts(const QStringList &args)
{
    if (!args.isEmpty())
        return usage(QStringLiteral("'midi ports' takes no arguments."));
    const std::vector<MidiPort> ports = listMidiPorts();
    // Finding no port is an answer, not a failure: the status stays 0.
    if (ports.empty()) {
        print(QByteArray("no MIDI ports\n") + noMidiPortsHint().toUtf8() + " Then try again.\n");
        return Success;
    }
    // `input ` carries a space to match the six letters of `output`; a system name longer than ten
    // characters is not cut and shifts its line.
    for (const MidiPort &p : ports)
        print(QStringLiteral("%1  %2  %3\n")
                  .arg(p.input ? QStringLiteral("input ") : QStringLiteral("output"), p.system.leftJustified(10),
                       p.name)
                  .toUtf8());
    return Success;
}

int runSendMessage(const QStringList &args)
{
    const Options o = splitOptions(args, {QStringLiteral("channel")}, {});
    if (!o.problem.isEmpty())
        return usage(o.problem);
    QStringList words = o.words;
    // Without PORT the words begin with the kind.
    const auto isKind = [](const QString &w) { return w == QStringLiteral("pc") || w == QStringLiteral("cc"); };
    QString port;
    // `send Tavik pc 5` gives the port `Tavik` and leaves `pc 5`; with `send pc 5` the port stays
    // empty and pickPort takes the kept one.
    if (!words.isEmpty() && !isKind(words.first().toLower()))
        port = words.takeFirst();
    if (words.isEmpty())
        return usage(QStringLiteral("Missing pc or cc."));
    const QString kind = words.takeFirst().toLower();
    if (!isKind(kind))
        return usage(QStringLiteral("'%1' is neither pc nor cc.").arg(kind));
    const int needed = kind == QStringLiteral("pc") ? 1 : 2;
    // This count is what makes numbers[0], and for cc numbers[1], valid further down.
    if (words.size() != needed)
        return usage(kind == QStringLiteral("pc") ? QStringLiteral("pc takes one NUMBER.")
                                                  : QStringLiteral("cc takes NUMBER and VALUE."));
    // Without the option the result is 1, so a failure implies that o.channel is set and the
    // message may dereference it.
    const std::optional<int> channel = o.channel ? number(*o.channel, 1, 16) : std::optional<int>(1);
    if (!channel)
        return usage(QStringLiteral("The channel is 1 to 16, not '%1'.").arg(*o.channel));
    std::vector<int> numbers;
    for (const QString &w : words) {
        const std::optional<int> n = number(w, 0, 127);
        if (!n)
            return usage(QStringLiteral("MIDI numbers are 0 to 127, not '%1'.").arg(w));
        numbers.push_back(*n);
    }
    const std::optional<MidiPort> target = pickPort(port, false);
    if (!target)
        return Refused;
    const midi::Message message = needed == 1 ? midi::programChange(*channel, numbers[0])
                                              : midi::controlChange(*channel, numbers[0], numbers[1]);
    MidiOutput output;
    QString error;
    // The message is sent only if the port opened; both calls report through the same `error`.
    if (!output.open(*target, &error) || !output.send(message, &error)) {
        say(QStringLiteral("Could not send to %1: %2").arg(target->display(), error));
        return Refused;
    }
    print(QStringLiteral("Sent %1 (%2) to %3.\n")
              .arg(midi::messageWords(message), midi::messageHex(message), target->display())
              .toUtf8());
    return Success;
}

// Set by the signal handler and polled by the timer in runMonitor. Qt calls such as quit must not
// be made from a signal handler, so the handler only stores this flag.
std::atomic<bool> interrupted{false};
extern "C" void onInterrupt(int) { interrupted = true; }

int runMonitor(const QStringList &args)
{
    const Options o =
        splitOptions(args, {QStringLiteral("count"), QStringLiteral("seconds")},
                     {QStringLiteral("json"), QStringLiteral("timing")});
    if (!o.problem.isEmpty())
        return usage(o.problem);
    QStringList words = o.words;
    if (words.size() > 2)
        return usage(QStringLiteral("Too many arguments."));
    // A lone argument that names a settings file is FILE; PORT is then the kept choice.
    QString file;
    // Of two words, a last one ending in .hex is FILE even if it does not exist, so loading it
    // reports the problem. A lone one must exist, or it is read as a port name.
    if (!words.isEmpty() && words.last().endsWith(QStringLiteral(".hex"), Qt::CaseInsensitive)
        && (words.size() == 2 || QFileInfo::exists(words.last())))
        file = words.takeLast();
    // With no word left this is an empty string, which makes pickPort use the kept choice.
    const QString port = words.value(0);
    std::optional<int> count;
    if (o.count && !(count = number(*o.count, 1, std::numeric_limits<int>::max())))
        return usage(QStringLiteral("--count is a whole number from 1, not '%1'.").arg(*o.count));
    double seconds = 0;
    if (o.seconds) {
        bool ok = false;
        seconds = o.seconds->toDouble(&ok);
        if (!ok || !(seconds > 0) || seconds > 1e9)
            return usage(QStringLiteral("--seconds is a number above 0, not '%1'.").arg(*o.seconds));
    }
    HexImage image;
    Model model;
    if (!file.isEmpty() && !loadSettings(file, image, model))
        return Refused;
    const std::optional<MidiPort> source = pickPort(port, true);
    if (!source)
        return Refused;
    const GearLibrary gear = userGearLibrary();

    MidiInput input;
    input.setIgnoreTiming(!o.timing);
    QString error;
    if (!input.open(*source, &error)) {
        say(QStringLiteral("Could not open %1: %2").arg(source->display(), error));
        return Refused;
    }
    say(QStringLiteral("Listening to %1%2.").arg(source->display(), count || o.seconds ? QString()
                                                                                         : QStringLiteral("; Ctrl+C ends")));
    int shown = 0;
    // The slot refers to locals of this function, which is sound because the event loop runs
    // inside it.
    QObject::connect(&input, &MidiInput::received, [&](const std::vector<midi::Message> &messages, qint64 msecs) {
        for (const midi::Message &m : messages) {
            // A batch may hold more than is still wanted: with --count 3 and batches of two, the
            // second batch prints one message and stops here. It also holds back batches that come
            // between quit() and the end of the loop.
            if (count && shown >= *count)
                break;
            const midi::MonitorLine line = describeMessage(m, msecs, file.isEmpty() ? nullptr : &model, gear);
            // Compact JSON has no line breaks, so each message stays one line that a script can
            // read.
            print(o.json ? QJsonDocument(line.toJson()).toJson(QJsonDocument::Compact) + '\n'
                         : line.toText().toUtf8() + '\n');
            ++shown;
        }
        if (count && shown >= *count)
            QCoreApplication::quit();
    });
    QObject::connect(&input, &MidiInput::dropped, [](quint64 lost) {
        say(QStringLiteral("%1 messages arrived faster than they could be shown and were left out.").arg(lost));
    });
    // Ctrl+C (and a polite kill) end the monitor through the event loop, so
    // the port is closed and the output flushed.
    interrupted = false;
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [] {
        if (interrupted)
            QCoreApplication::quit();
    });
    // The flag is looked at every 50 ms, so Ctrl+C takes effect within about that time.
    watch.start(50);
    // Converting a double beyond the int range is undefined, hence the cap: 2.5 seconds become
    // 2500 ms, while 1e9 seconds are held to 2e9 ms, about 23 days.
    if (o.seconds)
        QTimer::singleShot(static_cast<int>(std::min(seconds * 1000.0, 2e9)), [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    // Closed before the return because `shown`, which the slot uses, is declared after `input` and
    // so destroyed before it.
    input.close();
    return Success;
}

struct MidiAction {
    const char *name;
    int (*run)(const QStringList &args);
};
const MidiAction kActions[] = {
    {"ports", runPorts},
    {"send", runSendMessage},
    {"monitor", runMonitor},
};

} // namespace

int runMidi(const QStringList &arguments)
{
    // Drops the program and the word `midi`.
    const QStringList args = arguments.mid(2);
    if (args.isEmpty())
        return usage(QStringLiteral("Missing what to do."));
    // Looked for anywhere and before the action is chosen, so `midi send --help` shows this text
    // too.
    if (args.contains(QStringLiteral("-h")) || args.contains(QStringLiteral("--help"))) {
        print(QByteArray(kMidiUsage) + "\n\n" + kMidiHelp);
        return Success;
    }
    for (const MidiAction &action : kActions)
        if (args[0] == QLatin1String(action.name))
            return action.run(args.mid(1));
    return usage(QStringLiteral("'%1' is not a midi command.").arg(args[0]));
}

} // namespace bq::cli
