/*
 * On Windows, loads the .ttf files beside the program and redirects the named families to them;
 * elsewhere it only returns 0.
 */
#include "bundled_fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

namespace bq {

#ifdef Q_OS_WIN
namespace {

struct StandIn {
    const char *family;   // as the window and the sheet name it
    const char *standsIn; // the bundled family drawn instead
};

const StandIn kStandIns[] = {
    {"Helvetica", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"DejaVu Sans", "Liberation Sans"},
    {"Courier", "Liberation Mono"},
    {"Courier New", "Liberation Mono"},
};

} // namespace

int installBundledFonts(const QString &programDir)
{
    const QDir folder(programDir + QStringLiteral("/fonts"));
    int loaded = 0;
    // A file Qt cannot load gives a negative id and is not counted; a missing folder gives an
    // empty list.
    for (const QString &name : folder.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        if (QFontDatabase::addApplicationFont(folder.filePath(name)) >= 0)
            ++loaded;
    // With nothing loaded, the substitutions could point at families that do not exist.
    if (loaded == 0)
        return 0;
    for (const StandIn &s : kStandIns)
        QFont::insertSubstitution(QLatin1String(s.family), QLatin1String(s.standsIn));
    return loaded;
}
#else
int installBundledFonts(const QString &) { return 0; }
#endif

} // namespace bq
