// Importing a whole database of device files into the gear library, and
// keeping and loading the library: a generated database of the public MIDI
// database's size (400 files, 27,000 rows) in its shapes (byte-order marks,
// CRLF, quoted line breaks, one CC on several rows, labelled values).
#include "bench_clock.h"
#include "gear/gear_import.h"
#include "gear/gear_storage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace bq;

namespace {

// Divided as integers, 27000 / 400 gives a middle size of 67 rows. main shifts that by up to 40
// either way, so a file holds from 27 rows (f % 10 == 4) to 107 (f % 10 == 9).
constexpr int kFiles = 400;
constexpr int kRows = 27000;

const QByteArray kHeader =
    "manufacturer,device,section,parameter_name,parameter_description,cc_msb,cc_lsb,cc_min_value,cc_max_value,"
    "cc_default_value,nrpn_msb,nrpn_lsb,nrpn_min_value,nrpn_max_value,nrpn_default_value,orientation,notes,usage";

// The file number alone decides the shape, so each run builds the same bytes. File 21, for one,
// gets CRLF (21 % 3 == 0), letters outside ASCII in its maker (21 % 7 == 0) and a byte-order mark
// (odd).
QByteArray deviceFile(int file, int rows)
{
    const QByteArray eol = file % 3 == 0 ? "\r\n" : "\n";
    const QByteArray maker = "Maker " + QByteArray::number(file % 60) + (file % 7 == 0 ? " \xC3\x84\xC5\x8C" : "");
    const QByteArray device = "Device " + QByteArray::number(file);
    QByteArray out = (file % 2 ? "\xEF\xBB\xBF" : "") + kHeader + eol;
    for (int r = 0; r < rows; ++r) {
        const int cc = r % 120; // past 120 rows, a CC comes again in another mode
        const QByteArray usage = r % 4 == 0   ? "0: Off; 1: Slow; 2: Fast; 3~127: Free"
                                 : r % 4 == 1 ? "0-63: Off; 64-127: On"
                                 : r % 4 == 2 ? "0~127: Amount"
                                              : "";
        // Every fifth row has a quoted description with doubled quotes, a comma and a CRLF inside,
        // even where rows end in a bare LF. A reader that splits at line breaks before looking at
        // quotes would cut such a row in two.
        const QByteArray description =
            r % 5 == 0 ? "\"Sets the amount, \"\"gently\"\".\r\nSee the manual, page " + QByteArray::number(r) + ".\""
                       : "Sets parameter " + QByteArray::number(r);
        // The commas must keep step with kHeader's 18 columns: cc_lsb and the five NRPN columns
        // are left empty. Twenty rows share a section, so row 45 is in Section 2.
        out += maker + ',' + device + ",Section " + QByteArray::number(r / 20) + ",Parameter " + QByteArray::number(r)
            + ',' + description + ',' + QByteArray::number(cc) + ",,0,127,0,,,,,,0-based,Note " + QByteArray::number(r)
            + ',' + usage + eol;
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("db"));
    for (int f = 0; f < kFiles; ++f) {
        // 400 files share 60 folders: files 0, 60 and 120 all go into "Maker 0".
        const QString folder = db + QStringLiteral("/Maker %1").arg(f % 60);
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/Device %1.csv").arg(f));
        // The rows spread unevenly over the files, as in the database.
        const int rows = kRows / kFiles + (f % 10 < 5 ? -(f % 5) * 10 : (f % 5) * 10);
        if (!file.open(QIODevice::WriteOnly) || file.write(deviceFile(f, rows)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    GearImportReport report;
    GearLibrary library;
    // Emptying the library first gives all five runs the same work, and leaves in report the count
    // of one full import.
    const double import = bench::medianMicros(5, [&] {
        library = GearLibrary();
        report = importGear(library, {db});
    });
    const QString folder = dir.filePath(QStringLiteral("gear"));
    QString error;
    const double save = bench::medianMicros(5, [&] { saveGear(library, folder, &error); });
    GearLibrary loaded;
    const double load = bench::medianMicros(5, [&] { loadGear(loaded, folder, &error); });
    // This check comes before any time is printed, so a library that changed on its way to disk
    // and back gives an error and not a figure.
    if (report.devicesAdded != kFiles || !(loaded == library)) {
        std::fprintf(stderr, "gear: %d of %d devices imported, the library %s\n", report.devicesAdded, kFiles,
                     loaded == library ? "kept" : "not kept as it was");
        return 1;
    }
    std::printf("gear  import %d files, %d rows     %8.0f ms (at most 3000 ms)\n", kFiles, kRows, import / 1000);
    std::printf("gear  keep the library             %8.0f ms\n", save / 1000);
    std::printf("gear  load the library             %8.0f ms (after the first paint)\n", load / 1000);
    return 0;
}
