// `brisko-quarnel gear ...`: the gear library from the command line, the
// same library the window keeps in the user's data folder.
#include "gear/gear_csv.h"
#include "gear/gear_import.h"
#include "gear/gear_storage.h"
#include "subcommands.h"

#include <QFileInfo>

namespace bq::cli {

namespace {

// Has no newline at the end: runGear adds the blank line before the help text itself. A new action
// needs a line here, one in the help below and an entry in kActions.
const char *const kGearUsage =
    "Usage: brisko-quarnel gear import PATH...\n"
    "       brisko-quarnel gear list\n"
    "       brisko-quarnel gear channel N DEVICE|none\n"
    "       brisko-quarnel gear name N cc|pc NUMBER [TEXT]\n"
    "       brisko-quarnel gear export FILE.csv";

// Ends with a newline because runGear prints it as it stands. The range 1 to 16 is written out
// here and in the messages below, while the checks use GEAR_CHANNELS, so they have to be changed
// together.
const char *const kGearHelp =
    "The gear library: device files of the public MIDI database (one CSV file per\n"
    "device; see the README for where to get them), the device on each MIDI\n"
    "channel, and your own names for CC and PC numbers. `show`, `diff` and\n"
    "`sheet` then name each command's target.\n\n"
    "  import PATH...          device files, or folders with their subfolders;\n"
    "                          a device imported again replaces the one before\n"
    "  list                    the devices, the device on each channel, own names\n"
    "  channel N DEVICE|none   the device listening on channel N (1 to 16): its\n"
    "                          name as `list` shows it, or the device's name alone\n"
    "                          where no other device has it\n"
    "  name N cc|pc NUMBER [TEXT]\n"
    "                          your name for a CC or PC number on channel N; no\n"
    "                          TEXT removes it. Own names win over a file's\n"
    "  export FILE.csv         your own names, in the same format, to share\n\n"
    "Exit status: 0 success, 1 a file refused or the library not kept, 2 usage error.\n";

// Returns the status so that a caller can say the problem and leave in one statement.
int usage(const QString &problem)
{
    say(problem + QLatin1Char('\n') + QLatin1String(kGearUsage));
    return UsageError;
}

// The library as kept; false (said) when it is there but cannot be read,
// so a change never writes over it.
bool loadLibrary(GearLibrary &library)
{
    QString error;
    if (loadGear(library, gearFolder(), &error))
        return true;
    say(error);
    return false;
}

// With devices set the library goes through saveGear, as an import needs; channel and name changes
// leave the device files alone and go through saveGearRig. On false the reason has been said.
bool saveLibrary(const GearLibrary &library, bool devices = false)
{
    QString error;
    if (devices ? saveGear(library, gearFolder(), &error) : saveGearRig(library, gearFolder(), &error))
        return true;
    say(error);
    return false;
}

// A whole number from `low` to `high`; no value otherwise.
std::optional<int> number(const QString &text, int low, int high)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    // The ok flag is tested first because toInt gives 0 for text that is no number, and 0 is a
    // valid CC or PC number. With limits 1 and 16, both "0" and "17" give no value.
    return ok && n >= low && n <= high ? std::optional<int>(n) : std::nullopt;
}

// A refused file does not undo the others: with two devices added and one file refused, the two
// are saved and the exit status is still 1.
int gearImport(const QStringList &args)
{
    if (args.isEmpty())
        return usage(QStringLiteral("Missing PATH: the device files or folders to import."));
    GearLibrary library;
    if (!loadLibrary(library))
        return Refused;
    const GearImportReport report = importGear(library, args);
    printLines(report.lines);
    print(QStringLiteral("%1 added, %2 skipped, %3 refused.\n")
              .arg(report.devicesAdded + (report.ownNamesAdded ? 1 : 0))
              .arg(report.skipped)
              .arg(report.refused)
              .toUtf8());
    // Nothing is written when the import added nothing, even if files were skipped or refused.
    if ((report.devicesAdded || report.ownNamesAdded) && !saveLibrary(library, true))
        return Refused;
    return report.refused ? Refused : Success;
}

// The words match those gearName accepts, so a listed name can be typed back as shown.
QString kindWord(GearKind kind) { return kind == GearKind::PC ? QStringLiteral("pc") : QStringLiteral("cc"); }

int gearList(const QStringList &args)
{
    if (!args.isEmpty())
        return usage(QStringLiteral("Too many arguments."));
    GearLibrary library;
    if (!loadLibrary(library))
        return Refused;
    QStringList lines;
    lines << (library.devices().empty() ? QStringLiteral("Devices: none") : QStringLiteral("Devices:"));
    for (const GearDeviceEntry &d : library.devices())
        lines << QStringLiteral("  %1 (%2 named control%3)")
                     .arg(d.id)
                     .arg(d.controlCount)
                     .arg(d.controlCount == 1 ? QString() : QStringLiteral("s"));
    // Collected apart from the other lines because the heading depends on whether any channel has
    // a device.
    QStringList channels;
    // Channels are counted from 1, as the user types them, so the upper limit is included.
    for (int ch = 1; ch <= GEAR_CHANNELS; ++ch) {
        const QString id = library.channelDevice(ch);
        // A channel can hold the id of a device the library does not have. It is listed with a
        // remark rather than hidden, so the user can see why its commands have no names.
        if (!id.isEmpty())
            channels << QStringLiteral("  %1: %2%3").arg(ch).arg(id, library.hasDevice(id) ? QString()
                                                                                      : QStringLiteral(" (not in the library)"));
    }
    lines << (channels.isEmpty() ? QStringLiteral("Channels: none set") : QStringLiteral("Channels:")) << channels;
    lines << (library.ownNames().empty() ? QStringLiteral("Own names: none") : QStringLiteral("Own names:"));
    for (const GearOwnName &n : library.ownNames())
        lines << QStringLiteral("  channel %1 %2 %3: %4").arg(n.channel).arg(kindWord(n.kind)).arg(n.number).arg(n.text);
    printLines(lines);
    return Success;
}

// The device the user means: its id, or its name alone where no other device
// has it, or else the one device whose id holds the words. An exact name wins
// over a longer one.
int gearChannel(const QStringList &args)
{
    if (args.size() < 2)
        return usage(QStringLiteral("Missing arguments."));
    const std::optional<int> channel = number(args[0], 1, GEAR_CHANNELS);
    if (!channel)
        return usage(QStringLiteral("'%1' is not a MIDI channel (1 to 16).").arg(args[0]));
    // The remaining arguments are joined, so a name with spaces needs no quotes, and runs of
    // spaces become one before the comparison.
    const QString wanted = args.mid(1).join(QLatin1Char(' ')).simplified();
    GearLibrary library;
    if (!loadLibrary(library))
        return Refused;
    QString id;
    // Tested before the devices, so this word in any case clears the channel. The id stays empty,
    // which is also what makes the confirmation say none.
    if (wanted.compare(QStringLiteral("none"), Qt::CaseInsensitive) == 0) {
        library.setChannelDevice(*channel, QString());
    } else {
        // All three lists hold ids, also the one matched by name, so whichever is chosen can be
        // stored directly.
        QStringList byId, byName, containing;
        for (const GearDeviceEntry &d : library.devices()) {
            if (d.id.compare(wanted, Qt::CaseInsensitive) == 0)
                byId << d.id;
            if (d.name.compare(wanted, Qt::CaseInsensitive) == 0)
                byName << d.id;
            if (d.id.contains(wanted, Qt::CaseInsensitive))
                containing << d.id;
        }
        // The first list with an entry decides, and the weaker ones are then ignored. For "delay"
        // with devices named Delay and Delay Pro, byName has one entry and wins, though both ids
        // may contain the word.
        const QStringList &fits = !byId.isEmpty() ? byId : !byName.isEmpty() ? byName : containing;
        if (fits.isEmpty()) {
            say(QStringLiteral("No device \"%1\" in the gear library; 'brisko-quarnel gear list' shows them.").arg(wanted));
            return Refused;
        }
        // Two devices that share a name end here: the choice is not guessed, nothing is saved, and
        // the ids shown are what the user can type instead.
        if (fits.size() > 1) {
            say(QStringLiteral("\"%1\" fits several devices; say which:\n  %2").arg(wanted, fits.join(QStringLiteral("\n  "))));
            return Refused;
        }
        id = fits.first();
        library.setChannelDevice(*channel, id);
    }
    // The confirmation is printed only after the save, so it does not report a change that was not
    // kept.
    if (!saveLibrary(library))
        return Refused;
    print(QStringLiteral("Channel %1: %2\n").arg(*channel).arg(id.isEmpty() ? QStringLiteral("none") : id).toUtf8());
    return Success;
}

int gearName(const QStringList &args)
{
    if (args.size() < 3)
        return usage(QStringLiteral("Missing arguments."));
    const std::optional<int> channel = number(args[0], 1, GEAR_CHANNELS);
    if (!channel)
        return usage(QStringLiteral("'%1' is not a MIDI channel (1 to 16).").arg(args[0]));
    // Lowercased once, so CC and Cc are accepted and the error for a bad number shows the same
    // spelling as the list.
    const QString kindText = args[1].toLower();
    if (kindText != QStringLiteral("cc") && kindText != QStringLiteral("pc"))
        return usage(QStringLiteral("'%1' is neither cc nor pc.").arg(args[1]));
    const GearKind kind = kindText == QStringLiteral("pc") ? GearKind::PC : GearKind::CC;
    // MIDI data bytes carry seven bits, hence 0 to 127. Unlike channels, these numbers start at 0.
    const std::optional<int> n = number(args[2], 0, 127);
    if (!n)
        return usage(QStringLiteral("'%1' is not a %2 number (0 to 127).").arg(args[2], kindText));
    // With just three arguments this is empty, and so is text made of spaces alone; either removes
    // the name. Spaces inside a quoted argument are kept, unlike in gearChannel.
    const QString text = args.mid(3).join(QLatin1Char(' ')).trimmed();
    GearLibrary library;
    if (!loadLibrary(library))
        return Refused;
    library.setOwnName(*channel, kind, *n, text);
    if (!saveLibrary(library))
        return Refused;
    const QString what = QStringLiteral("Channel %1 %2 %3").arg(*channel).arg(kindWord(kind)).arg(*n);
    // The arguments 3 cc 74 Cutoff print "Channel 3 cc 74: Cutoff"; without the text the line ends
    // in "own name removed".
    print((text.isEmpty() ? what + QStringLiteral(": own name removed") : what + QStringLiteral(": ") + text).toUtf8() + '\n');
    return Success;
}

int gearExport(const QStringList &args)
{
    // The path is not joined from several arguments as names are, so one with spaces has to be
    // quoted.
    if (args.size() != 1)
        return usage(args.isEmpty() ? QStringLiteral("Missing FILE.csv.") : QStringLiteral("Too many arguments."));
    GearLibrary library;
    if (!loadLibrary(library))
        return Refused;
    // Refused before the file is opened, so an existing file is not replaced by an empty list.
    if (library.ownNames().empty()) {
        say(QStringLiteral("No own names to export; 'brisko-quarnel gear name' sets them."));
        return Refused;
    }
    QString error;
    if (!writeOwnNamesFile(library, args[0], &error)) {
        say(error);
        return Refused;
    }
    print(QStringLiteral("%1 own names written to %2\n").arg(library.ownNames().size()).arg(args[0]).toUtf8());
    return Success;
}

// An action gets only the arguments after its own name, checks their number itself and returns the
// exit status.
struct GearAction {
    const char *name;
    int (*run)(const QStringList &args);
};

// Names are matched exactly, including case, in runGear.
const GearAction kActions[] = {
    {"import", gearImport}, {"list", gearList}, {"channel", gearChannel}, {"name", gearName}, {"export", gearExport},
};

} // namespace

// Cannot fail for the caller: when the library cannot be read, the reason is said and the command
// goes on without names. It is for naming only. Code that changes and saves the library has to use
// loadLibrary, which stops instead.
GearLibrary userGearLibrary()
{
    GearLibrary library;
    QString error;
    if (!loadGear(library, gearFolder(), &error))
        say(error + QStringLiteral(" Commands are shown without names."));
    return library;
}

int runGear(const QStringList &arguments)
{
    // Skips the program name and the word gear, so args[0] is the action.
    const QStringList args = arguments.mid(2);
    if (args.isEmpty())
        return usage(QStringLiteral("Missing what to do."));
    // Looked for anywhere after gear, and before the action is chosen, so "gear name 1 cc 5 -h"
    // shows the help and changes nothing. Asked-for help is printed as a result with status 0,
    // whereas a usage error is said as a message with status 2.
    if (args.contains(QStringLiteral("-h")) || args.contains(QStringLiteral("--help"))) {
        print(QByteArray(kGearUsage) + "\n\n" + kGearHelp);
        return Success;
    }
    for (const GearAction &action : kActions)
        if (args[0] == QLatin1String(action.name))
            return action.run(args.mid(1));
    return usage(QStringLiteral("'%1' is not a gear command.").arg(args[0]));
}

} // namespace bq::cli
