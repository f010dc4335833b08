#pragma once
// Reading back the PDFs the editor writes: their pages from the file itself,
// their text through pdftotext. A Windows build of the tests cannot start
// that Linux program, so there only the pages are read; the text comes from
// the same code on every system and is read on Linux.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

#include <optional>

namespace bq::test {

// The pages of a PDF as QPdfWriter writes them; -1 when it is no PDF.
inline int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("%PDF-"))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    int pages = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(bytes)); it.hasNext(); it.next())
        ++pages;
    return pages;
}

// The text of a PDF as `pdftotext -raw` gives it, pages ended by form feeds;
// none where no reader can run.
inline std::optional<QString> pdfText(const QString &path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return std::nullopt;
#else
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        qFatal("pdftotext (poppler-utils) is needed; tools/install-deps.sh installs it");
    QProcess text;
    text.start(pdftotext, {QStringLiteral("-raw"), path, QStringLiteral("-")});
    if (!text.waitForFinished(30000))
        qFatal("pdftotext did not finish");
    return QString::fromUtf8(text.readAllStandardOutput());
#endif
}

} // namespace bq::test
