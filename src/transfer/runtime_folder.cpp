/*
 * Probes the disk for the run-time folder, lists which of the expected files it lacks, and words
 * the message for a damaged installation. The message takes a folder and the names missing from
 * it, in the form the other two functions return them. Nothing on disk is created or changed.
 */
#include "runtime_folder.h"

#include <QDir>
#include <QFileInfo>

#ifndef BQ_RUNTIME_FROM_BINDIR
#define BQ_RUNTIME_FROM_BINDIR "../share/brisko-quarnel/bin"
#endif

namespace bq {

QString runtimeFolder(const QString &programDir)
{
    const QString beside = programDir + QStringLiteral("/bin/");
    if (QFileInfo(beside).isDir())
        return beside;
    // cleanPath resolves the ".." and drops a final slash, so the slash is added afterwards: a
    // program in /usr/bin gets /usr/share/brisko-quarnel/bin/ by default.
    const QString installed =
        QDir::cleanPath(programDir + QLatin1Char('/') + QLatin1String(BQ_RUNTIME_FROM_BINDIR)) + QLatin1Char('/');
    // Neither there: the folder beside the program is the one to name when
    // something is missing.
    return QFileInfo(installed).isDir() ? installed : beside;
}

QStringList missingFiles(const QString &folder, const QStringList &names)
{
    QStringList missing;
    // A folder that bears one of the names is not a file and so counts as missing.
    for (const QString &name : names)
        if (!QFileInfo(QDir(folder).filePath(name)).isFile())
            missing << name;
    return missing;
}

QString damagedInstallMessage(const QString &folder, const QStringList &missing)
{
    const QString where = QDir::toNativeSeparators(QDir::cleanPath(folder));
    // If the folder itself is absent the message says so, and still lists the names after it.
    const QString what = QFileInfo(folder).isDir() ? missing.join(QStringLiteral(", "))
                                                   : QStringLiteral("the whole folder: %1").arg(missing.join(QStringLiteral(", ")));
    const QString text = QStringLiteral("The program's own files are missing; the installation is damaged.\n\n"
                                  "Folder searched:\n%1\n\nMissing: %2\n\n")
                       .arg(where, what);
    return text + QStringLiteral("The editor holds no settings: nothing can be saved or sent until a file is loaded "
                                 "or Tavik is read.\n\nUnpack or install the program again.");
}

} // namespace bq
