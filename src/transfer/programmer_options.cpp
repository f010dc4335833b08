#include "programmer_options.h"

#include <QProcess>

namespace bq {

std::optional<QStringList> programmerOptions(const QString &text)
{
    const QStringList words = QProcess::splitCommand(text);
    if (words.isEmpty())
        return std::nullopt;
    return words;
}

std::optional<QStringList> programmerFromEnvironment()
{
    return programmerOptions(qEnvironmentVariable("BQ_PROGRAMMER"));
}

} // namespace bq
