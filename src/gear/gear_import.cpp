/*
 * Brings device files and own-name files from a list of paths into a GearLibrary and reports on
 * each. Folders are expanded to the CSV files below them, and each file is read whole by
 * readGearCsv before the library is touched. A refused or skipped file therefore leaves the
 * library as it was, and the import goes on with the next one.
 */
#include "gear_import.h"
#include "gear_csv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace bq {

namespace {

// Far above any device file; a larger file is not read into memory at all.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

// The CSV files of a folder and its subfolders, sorted so an import reports
// in the same order on every system.
QStringList csvFilesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.csv"), QStringLiteral("*.CSV")}, QDir::Files | QDir::Readable,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // A path listed twice would be imported, reported and counted twice.
    files.removeDuplicates();
    // The order also settles which of two files for the same device comes later and is reported as
    // the replacement.
    std::sort(files.begin(), files.end());
    return files;
}

QString countWords(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// "NAME line 3: why" as "NAME line 3: refused: why".
QString refusedLine(const QString &message, const QString &name)
{
    // The search starts behind the name, since a path may itself contain a colon and a space.
    const qsizetype colon = message.indexOf(QStringLiteral(": "), message.startsWith(name) ? name.size() : 0);
    if (colon < 0)
        return message + QStringLiteral(": refused");
    return message.left(colon) + QStringLiteral(": refused: ") + message.mid(colon + 2);
}

void importFile(GearLibrary &library, const QString &path, GearImportReport &report)
{
    // The same spelling goes to readGearCsv and to refusedLine, which relies on the message
    // starting with it.
    const QString name = QDir::toNativeSeparators(path);
    QFile file(path);
    // Asked before opening, so the limit holds before any memory is used.
    if (file.size() > kMaxFileBytes) {
        report.lines << QStringLiteral("%1 line 1: refused: %2 MB, far too large for a device file")
                            .arg(name)
                            .arg(file.size() / (1024 * 1024));
        ++report.refused;
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        report.lines << QStringLiteral("%1: refused: cannot be read (%2)").arg(name, file.errorString());
        ++report.refused;
        return;
    }
    const QByteArray bytes = file.readAll();
    const GearCsvResult result = readGearCsv(bytes, name);
    switch (result.status) {
    case GearCsvResult::Refused:
        report.lines << refusedLine(result.message, name);
        ++report.refused;
        return;
    case GearCsvResult::Skipped:
        report.lines << result.message;
        ++report.skipped;
        return;
    case GearCsvResult::Read:
        break;
    }
    // A file of own names in which no row gave a usable name has an empty list and an empty
    // device; it lands here too and is reported as "0 names".
    if (!result.ownNames.empty() || result.device.id().isEmpty()) {
        for (const GearOwnName &n : result.ownNames)
            library.setOwnName(n.channel, n.kind, n.number, n.text);
        report.ownNamesAdded += static_cast<int>(result.ownNames.size());
        report.lines << QStringLiteral("Own names: %1 (from %2)")
                            .arg(countWords(static_cast<int>(result.ownNames.size()), "name", "names"), name);
        return;
    }
    // Counts distinct CC numbers, not rows, as the reader has merged rows of the same CC.
    const int named = static_cast<int>(result.device.controls.size());
    // Has to be asked before putDevice, or the device just stored would be taken for an earlier
    // one.
    const bool replaced = library.hasDevice(result.device.id());
    report.lines << QStringLiteral("%1: %2%3")
                        .arg(result.device.id(), countWords(named, "named control", "named controls"),
                             replaced ? QStringLiteral(" (replaces the one in the library)") : QString());
    library.putDevice(result.device);
    ++report.devicesAdded;
}

} // namespace

GearImportReport importGear(GearLibrary &library, const QStringList &paths)
{
    GearImportReport report;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            // An empty folder gets a line in the report but does not count as refused.
            const QStringList files = csvFilesUnder(path);
            if (files.isEmpty())
                report.lines << QStringLiteral("%1: no CSV files in this folder").arg(QDir::toNativeSeparators(path));
            for (const QString &file : files)
                importFile(library, file, report);
        } else if (!info.exists()) {
            report.lines << QStringLiteral("%1: refused: no such file or folder").arg(QDir::toNativeSeparators(path));
            ++report.refused;
        } else {
            // A file named directly is read whatever its extension; the *.csv filter applies to
            // folders only.
            importFile(library, path, report);
        }
    }
    return report;
}

} // namespace bq
