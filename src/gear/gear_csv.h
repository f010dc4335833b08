#pragma once
// Device files in the public MIDI database's CSV format: 18 columns, one row
// per CC (or NRPN) and mode, labelled values in `usage`. The reader takes the
// files as they come (byte-order mark, CRLF, line breaks inside quotes) and
// refuses a broken one whole, saying its name and the line.
#include "gear_library.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace bq {

// The header every device file starts with.
extern const QStringList kGearCsvColumns;
// The manufacturer of a file of own names; its devices are "Channel N".
extern const QString kOwnNamesManufacturer;

struct GearCsvResult {
    enum Status { Read, Skipped, Refused } status = Refused;
    GearDevice device;                // when Read from a device file
    std::vector<GearOwnName> ownNames; // when Read from a file of own names
    QString message;                  // Skipped/Refused: "<file name> line 12: <why>"
};

// `fileName` is only for the messages.
GearCsvResult readGearCsv(const QByteArray &bytes, const QString &fileName);

// The labels of a `usage` field; parts that do not parse are left out.
std::vector<GearValueLabel> parseUsage(const QString &usage);
QString usageText(const std::vector<GearValueLabel> &labels);

// A device in the same format, one row per control: read back, it is equal.
QByteArray deviceCsv(const GearDevice &device);
// The own names in the same format ("Own names", "Channel N"): CC names as
// controls, PC names in a "Program Change" section.
QByteArray ownNamesCsv(const GearLibrary &library);

} // namespace bq
