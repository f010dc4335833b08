#include "widgets/name_line.h"

#include <QLabel>

namespace bq {

void showNameLine(QLabel *label, const QString &line)
{
    label->setText(label->fontMetrics().elidedText(line, Qt::ElideRight, label->width()));
    label->setToolTip(line);
}

} // namespace bq
