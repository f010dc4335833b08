#pragma once
// Where the run-time folder (pictures, template image, scripts) lies for a
// program in `programDir`: beside it as bin/ (the build folder, an unpacked
// copy), or where an installation puts it, ../share/brisko-quarnel/bin/
// from the program's own folder. Ends with '/'.
#include <QString>

namespace bq {

QString runtimeFolder(const QString &programDir);

} // namespace bq
