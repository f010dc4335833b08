#pragma once
// A made-up database of device files of the public MIDI database's size and
// shape: 396 devices, about 27,000 rows, names and labels of the lengths the
// real files have, accents in some makers' names, programs on some devices.
// For the tests and benchmarks, which may not fetch the real one.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace geardatabase {

constexpr int kDevices = 396;

inline const QByteArray kHeader =
    "manufacturer,device,section,parameter_name,parameter_description,cc_msb,cc_lsb,cc_min_value,cc_max_value,"
    "cc_default_value,nrpn_msb,nrpn_lsb,nrpn_min_value,nrpn_max_value,nrpn_default_value,orientation,notes,usage";

inline const char *const kMakers[] = {
    "Vormann", "Ōtaki Audio", "Brisk Électronique", "Nordlys Instruments", "Kaskade Sound", "Ferrowave",
    "Mühlberg Effekte", "Tallis & Crane", "Quarnel", "Arvid Søndergaard", "Pelican Lab", "Zeller Tonwerk",
    "Grünwald", "Holloway Devices", "Cœur de Son", "Marrow", "Sable Circuits", "Ibarra Música",
};
inline const char *const kKinds[] = {"Delay", "Reverb", "Drive", "Amp Modeler", "Looper", "Synth", "Chorus",
                                     "Multi-Effect", "Preamp", "Pitch Shifter", "Tremolo", "Fuzz"};
inline const char *const kParts[] = {"Time",     "Feedback", "Mix",      "Tone",      "Level",  "Depth",
                                     "Rate",     "Gain",     "Pre-Delay", "Decay",    "Shimmer", "Modulation",
                                     "Bass",     "Treble",   "Presence", "Snapshot",  "Preset", "Tap Tempo"};
inline const char *const kSections[] = {"Global", "Delay Block", "Reverb Block", "Modulation", "Snapshots",
                                        "Amp", "Looper Controls", "Expression"};

// "Vormann Helix Floor" is the one device whose name holds "Helix".
inline QByteArray deviceName(int d)
{
    if (d == 0)
        return "Helix Floor";
    return QByteArray(kKinds[d % 12]) + ' ' + QByteArray::number(100 + d * 7 % 900)
        + (d % 5 == 0 ? " MkII" : d % 7 == 0 ? " Deluxe Edition" : "");
}
inline QByteArray makerName(int d) { return kMakers[d % 18]; }

inline QByteArray quoted(const QByteArray &field)
{
    return field.contains(',') || field.contains('"') ? '"' + QByteArray(field).replace("\"", "\"\"") + '"' : field;
}

// The rows spread unevenly, 20 to 116 per device, some 27,000 in all.
inline int rowsOf(int d) { return 20 + (d * 37) % 97; }

inline QByteArray deviceFile(int d)
{
    const QByteArray maker = quoted(makerName(d)), device = quoted(deviceName(d));
    QByteArray out = kHeader + '\n';
    for (int r = 0; r < rowsOf(d); ++r) {
        const int cc = (r * 3 + d) % 128;
        const QByteArray part = kParts[(r + d) % 18];
        const QByteArray name = r % 3 == 0 ? part : r % 3 == 1 ? part + " Select" : "Block " + QByteArray::number(r % 9) + ' ' + part;
        QByteArray usage;
        if (r % 4 == 0) {
            QByteArrayList labels;
            for (int v = 0; v < 8; ++v)
                labels << QByteArray::number(v) + ": " + part + ' ' + QByteArray::number(v + 1);
            usage = quoted(labels.join("; "));
        } else if (r % 4 == 1) {
            usage = "0-63: Off; 64-127: On";
        } else if (r % 4 == 2) {
            usage = "0~127: " + part + " amount";
        }
        const QByteArray description = quoted("Sets the " + part.toLower() + " of the "
                                              + QByteArray(kSections[r % 8]).toLower()
                                              + (r % 2 ? ", from none to the full amount the unit allows." : "."));
        out += maker + ',' + device + ',' + kSections[r % 8] + ',' + quoted(name) + ',' + description + ','
            + QByteArray::number(cc) + ",,0,127,0,,,,,,0-based,," + usage + '\n';
    }
    if (d % 4 == 0) // programs named, without a CC
        out += maker + ',' + device + ",Program Change,Preset,,,,,,,,,,,,0-based,,\"0: Clean; 1: Crunch; 2: Lead\"\n";
    return out;
}

// Writes the database under `folder`, one folder per maker; "" or the file it failed on.
inline QString writeDatabase(const QString &folder)
{
    for (int d = 0; d < kDevices; ++d) {
        const QString dir = folder + QLatin1Char('/') + QString::fromUtf8(makerName(d));
        QDir().mkpath(dir);
        QFile file(dir + QStringLiteral("/device-%1.csv").arg(d));
        if (!file.open(QIODevice::WriteOnly) || file.write(deviceFile(d)) < 0)
            return file.fileName();
    }
    return {};
}

} // namespace geardatabase
