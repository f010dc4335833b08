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
    const QString installed =
        QDir::cleanPath(programDir + QLatin1Char('/') + QLatin1String(BQ_RUNTIME_FROM_BINDIR)) + QLatin1Char('/');
    // Neither there: the folder beside the program is the one to name when
    // something is missing.
    return QFileInfo(installed).isDir() ? installed : beside;
}

} // namespace bq
