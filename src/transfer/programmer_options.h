#pragma once
// Which programmer avrdude is told to use. A USBasp on USB unless the
// environment variable BQ_PROGRAMMER holds other avrdude options (for an
// Arduino as ISP on COM3: "-c stk500v1 -P COM3 -b 19200"); the Windows
// scripts read the same variable, so the window and the command line agree.
#include <QString>
#include <QStringList>
#include <optional>

namespace bq {

// The words of BQ_PROGRAMMER, split as a shell splits them (quotes group,
// nothing is expanded); no value when it is unset or blank.
std::optional<QStringList> programmerFromEnvironment();
// The same rule for a given text, so it can be checked without the environment.
std::optional<QStringList> programmerOptions(const QString &text);

} // namespace bq
