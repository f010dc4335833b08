/*
 * Moves page and button files between disk and memory through two shared helpers. readPart checks
 * existence and size, reads the bytes and hands them to the caller's parser, which answers with an
 * empty string on success; writePart stores JSON that is already built. Both turn a failure into
 * an Outcome whose message names the path.
 */
#include "part_files.h"
#include "formats/page_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <functional>

namespace bq {

namespace {

Outcome readPart(const QString &path, const std::function<QString(const QByteArray &)> &parse)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return Outcome::failure(QStringLiteral("%1: %2").arg(path, QLatin1String(kFileDoesNotExist)));
    // The reported size can be out of date by the time of the read, so the read below is capped as
    // well.
    if (info.size() > kPartFileMaxBytes)
        return Outcome::failure(QStringLiteral("%1: The file is %2 bytes, far more than any page or button file")
                                    .arg(path)
                                    .arg(info.size()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::failure(QStringLiteral("Cannot read \"%1\":\n%2").arg(path, file.errorString()));
    // One byte past the limit is enough to refuse it.
    const QByteArray text = file.read(kPartFileMaxBytes + 1);
    // read() can return a shortened array on an error, so this is checked before the text is
    // parsed.
    if (file.error() != QFileDevice::NoError)
        return Outcome::failure(QStringLiteral("Cannot read \"%1\":\n%2").arg(path, file.errorString()));
    if (const QString problem = parse(text); !problem.isEmpty())
        return Outcome::failure(QStringLiteral("%1: %2").arg(path, problem));
    return Outcome::success();
}

Outcome writePart(const QString &path, const QByteArray &text)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and only commit() puts it in place of the target, so a
    // failed open or short write stops the chain and leaves the old file as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        return Outcome::success();
    return Outcome::failure(QStringLiteral("Cannot write \"%1\":\n%2").arg(path, file.errorString()));
}

} // namespace

Outcome readPageFile(const QString &path, PageContent &page)
{
    return readPart(path, [&](const QByteArray &text) { return pageFromFileJson(text, page); });
}

Outcome readButtonFile(const QString &path, IA &button)
{
    return readPart(path, [&](const QByteArray &text) { return buttonFromFileJson(text, button); });
}

Outcome writePageFile(const QString &path, const PageContent &page) { return writePart(path, pageFileJson(page)); }

Outcome writeButtonFile(const QString &path, const IA &button) { return writePart(path, buttonFileJson(button)); }

QString withJsonSuffix(const QString &chosenName)
{
    return chosenName.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive) ? chosenName
                                                                             : chosenName + QStringLiteral(".json");
}

} // namespace bq
