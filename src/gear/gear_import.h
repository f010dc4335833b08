#pragma once
// An import of device files into the library: files and folders (with their
// subfolders), each file read whole or refused whole.
#include "gear_library.h"

#include <QStringList>

namespace bq {

struct GearImportReport {
    QStringList lines; // one per device added, file skipped or refused, in the order of the paths (folders sorted)
    int devicesAdded = 0;
    int ownNamesAdded = 0;
    int refused = 0;
    int skipped = 0;
};

GearImportReport importGear(GearLibrary &library, const QStringList &paths);

} // namespace bq
