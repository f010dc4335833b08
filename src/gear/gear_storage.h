#pragma once
// The library kept in the user's data folder: the devices in one file, the
// channels and own names in another, each written whole (QSaveFile), so a
// failed save leaves the last one as it was.
#include "gear_library.h"

#include <QString>

namespace bq {

QString gearFolder(); // the user's data folder of the editor + "/gear"
// An empty library and true when the folder holds none yet.
bool loadGear(GearLibrary &library, const QString &folder, QString *error);
bool saveGear(const GearLibrary &library, const QString &folder, QString *error);
// Only the channels and own names: what a change of either needs.
bool saveGearRig(const GearLibrary &library, const QString &folder, QString *error);

} // namespace bq

namespace bq {

// The own names as a CSV file (ownNamesCsv), written whole.
bool writeOwnNamesFile(const GearLibrary &library, const QString &path, QString *error);

} // namespace bq
