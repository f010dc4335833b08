#pragma once
// A one-line label that shows a name cut to its width, the whole line in its
// tooltip: the gear's names beside command numbers.
#include <QString>

class QLabel;

namespace bq {

void showNameLine(QLabel *label, const QString &line);

} // namespace bq
