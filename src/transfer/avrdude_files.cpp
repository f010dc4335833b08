/*
 * Plans how one avrdude run names its files. operationsAsGiven passes the paths through, while
 * stageInFolder swaps those that are not plain ASCII for names inside one folder. It only plans
 * and touches no file: the copies in before, the run itself, the copies in after and the removal
 * of the leftovers are left to the caller, in that order.
 */
#include "avrdude_files.h"
#include "command_lines.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace bq {

namespace {

bool liesIn(const QString &folder, const QString &path)
{
    return QFileInfo(path).absoluteDir() == QDir(folder);
}

} // namespace

bool plainAscii(const QString &path)
{
    return std::all_of(path.begin(), path.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

QStringList operationsAsGiven(const QList<FileOperation> &operations)
{
    QStringList given;
    for (const FileOperation &o : operations)
        given << memoryOperation(o.memory, o.op, o.file);
    return given;
}

StagedRun stageInFolder(const QString &folder, const QString &config, const QList<FileOperation> &operations)
{
    StagedRun run;
    const QDir dir(folder);
    // A plain name in the folder, a copy for anything else.
    const auto nameFor = [&](const QString &path, const QString &copyName, bool readByAvrdude) {
        if (plainAscii(QFileInfo(path).absoluteFilePath()))
            return path;
        const QString name = QFileInfo(path).fileName();
        // The folder's own path may hold other characters, since avrdude is started inside it and
        // sees just the file name.
        if (liesIn(folder, path) && plainAscii(name))
            return name;
        if (readByAvrdude)
            run.before.append({path, dir.filePath(copyName)});
        else
            run.after.append({dir.filePath(copyName), path});
        run.leftovers << copyName;
        return copyName;
    };
    run.config = config.isEmpty() ? config : nameFor(config, QStringLiteral("avrdude.conf"), true);
    for (qsizetype i = 0; i < operations.size(); ++i) {
        const FileOperation &o = operations[i];
        // Every operation but 'r' has avrdude read the file, so its copy must exist before the
        // run.
        const bool reads = o.op != QLatin1Char('r');
        // The number keeps copies apart: an 'r' as second operation gets avrdude-out-2.hex.
        const QString copyName = QStringLiteral("avrdude-%1-%2.hex").arg(reads ? "in" : "out").arg(i + 1);
        run.operations << memoryOperation(o.memory, o.op, nameFor(o.file, copyName, reads));
    }
    return run;
}

} // namespace bq
