#pragma once
// Where the run-time folder (pictures, template image, scripts) lies for a
// program in `programDir`: beside it as bin/ (the build folder, an unpacked
// copy), or where an installation puts it, ../share/brisko-quarnel/bin/
// from the program's own folder. Ends with '/'.
#include <QString>
#include <QStringList>

namespace bq {

QString runtimeFolder(const QString &programDir);

// Those of `names` that are not files in `folder`, in the order given.
QStringList missingFiles(const QString &folder, const QStringList &names);

// What the user is told of an install that lacks its template and maybe
// more: the folder searched, what is missing there, and that the editor
// holds no settings to save or send.
QString damagedInstallMessage(const QString &folder, const QStringList &missing);

} // namespace bq
