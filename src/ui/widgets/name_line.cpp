/*
 * Joins a line's three parts and, when the label is too narrow, shortens them in a fixed order
 * measured with the label's own font. cutNameLine() tries one form after another; showNameLine()
 * sets the result for the label's present width, so it has to be called again after the label is
 * resized.
 */
#include "widgets/name_line.h"

#include <QFontMetrics>
#include <QLabel>

namespace bq {

namespace {

const QString kBetween = QStringLiteral(": ");
const QChar kEllipsis(0x2026);

bool fits(const QFontMetrics &m, const QString &text, int width) { return m.horizontalAdvance(text) <= width; }

// `text` cut to `width`, or "" when not one letter of it would show.
QString shortened(const QFontMetrics &m, const QString &text, int width)
{
    if (width <= 0)
        return {};
    // elidedText() may leave only the ellipsis; that counts as nothing shown, so cutNameLine() can
    // go on to its next form.
    const QString cut = m.elidedText(text, Qt::ElideRight, width);
    return cut.isEmpty() || cut == kEllipsis ? QString() : cut;
}

} // namespace

QString NameLine::whole() const
{
    if (control.isEmpty() && value.isEmpty())
        return {};
    if (value.isEmpty())
        return lead + control;
    if (control.isEmpty())
        return lead + value;
    return lead + control + kBetween + value;
}

QString cutNameLine(const NameLine &line, const QFontMetrics &metrics, int width)
{
    const QString all = line.whole();
    if (all.isEmpty() || fits(metrics, all, width))
        return all;
    if (line.value.isEmpty())
        return line.lead + shortened(metrics, line.control, width - metrics.horizontalAdvance(line.lead));
    if (!line.control.isEmpty()) {
        const QString tail = kBetween + line.value;
        // With a width of 100, a lead of 10 and a tail of 60, the control gets 30.
        const int room = width - metrics.horizontalAdvance(line.lead) - metrics.horizontalAdvance(tail);
        const QString control = shortened(metrics, line.control, room);
        if (!control.isEmpty())
            return line.lead + control + tail;
    }
    // The lead stays: the row's number lines up with the rows beside it.
    if (fits(metrics, line.lead + line.value, width))
        return line.lead + line.value;
    return line.lead + shortened(metrics, line.value, width - metrics.horizontalAdvance(line.lead));
}

void showNameLine(QLabel *label, const NameLine &line)
{
    const QString all = line.whole();
    label->setText(cutNameLine(line, label->fontMetrics(), label->contentsRect().width()));
    label->setToolTip(all);
    label->setAccessibleDescription(all);
}

} // namespace bq
