#include "hex_image.h"
#include "hex_codec.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace bq {

#ifdef Q_OS_WIN
const char *const kLineEnd = "\r\n";
#else
const char *const kLineEnd = "\n";
#endif
const char *const kFileDoesNotExist = "File does not exist!";

namespace {

std::string trimmed(const std::string &line)
{
    const char *ws = " \t\r\n\f\v";
    const size_t first = line.find_first_not_of(ws);
    if (first == std::string::npos)
        return {};
    return line.substr(first, line.find_last_not_of(ws) - first + 1);
}

std::string checksummed(const std::string &line)
{
    const std::string body = trimmed(line);
    if (body.size() < 3)
        return ":" + (body.size() > 1 ? body.substr(1) : std::string()) + kLineEnd;
    const std::string rest = body.substr(1);
    std::string sum = get_checksum(rest);
    for (char &c : sum)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return ":" + rest.substr(0, rest.size() - 2) + sum + kLineEnd;
}

} // namespace

Outcome HexImage::readLines(const QString &path, std::vector<std::string> &lines)
{
    // Only a regular file is a settings file: opening a named pipe or a
    // device could wait or read forever, and the window with it.
    if (!QFileInfo(path).isFile())
        return Outcome::failure(QString::fromLatin1(kFileDoesNotExist));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::failure(QStringLiteral("Cannot read \"%1\":\n%2").arg(path, file.errorString()));
    std::vector<std::string> read;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.trimmed().isEmpty())
            continue;
        // Fields are found by position from the colon, so white space
        // before it would shift every field.
        qsizetype colon = 0;
        while (line[colon] == ' ' || (line[colon] >= '\t' && line[colon] <= '\r'))
            ++colon;
        read.emplace_back(line.constData() + colon, static_cast<size_t>(line.size() - colon));
    }
    if (file.error() != QFileDevice::NoError)
        return Outcome::failure(QStringLiteral("Cannot read \"%1\":\n%2").arg(path, file.errorString()));
    lines = std::move(read);
    return Outcome::success();
}

Outcome HexImage::read_hex(const QString &path)
{
    return readLines(path, newLines);
}

std::string HexImage::toText() const
{
    std::string text;
    for (const std::string &line : newLines)
        text += checksummed(line);
    return text;
}

namespace {

// Unbuffered, and a short write is retried: QSaveFile's commit() does not
// see a failure of its own final flush and would rename a cut-off file over
// the old one; the retry of a short write is what reports the system's reason.
bool writeAll(QSaveFile &file, const std::string &text)
{
    qint64 done = 0;
    const qint64 size = static_cast<qint64>(text.size());
    while (done < size) {
        const qint64 written = file.write(text.data() + done, size - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

Outcome HexImage::write_hex_with_checksums(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !writeAll(file, toText()) || !file.commit()) {
        return Outcome::failure(QStringLiteral("Could not save \"%1\":\n%2").arg(path, file.errorString()));
    }
    return Outcome::success();
}

} // namespace bq
