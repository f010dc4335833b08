// Keeps, in the folder given, a gear library of the whole made-up database
// (396 devices, some 27,000 rows): what tools/bench.sh starts the editor with
// to measure what a large library costs it.
//   make_gear_library FOLDER
#include "gear_database.h"
#include "gear/gear_import.h"
#include "gear/gear_storage.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

using namespace bq;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_gear_library FOLDER\n");
        return 2;
    }
    QTemporaryDir files;
    const QString failed = geardatabase::writeDatabase(files.path());
    GearLibrary library;
    QString error;
    const int added = failed.isEmpty() ? importGear(library, {files.path()}).devicesAdded : 0;
    if (added != geardatabase::kDevices || !saveGear(library, QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "gear library not kept (%d devices): %s%s\n", added, qPrintable(failed), qPrintable(error));
        return 1;
    }
    return 0;
}
