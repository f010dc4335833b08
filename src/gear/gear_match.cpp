#include "gear_match.h"

#include <QStringList>

namespace bq {

QString foldedForSearch(const QString &text)
{
    // Compatibility decomposition splits "ö" into "o" and its mark, and
    // ligatures into their letters; the marks are then left out.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            folded += c;
    return folded.toCaseFolded();
}

bool gearNameMatches(const QString &name, const QString &typed)
{
    const QString folded = foldedForSearch(name);
    const QStringList words = foldedForSearch(typed).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words)
        if (!folded.contains(word))
            return false;
    return true;
}

} // namespace bq
