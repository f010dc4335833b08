/*
 * A spin box that takes typed numbers from 0 to 255 but lets the arrows move only within bounds of
 * their own. Of its two signals typing emits only edited, when the text reads as a number; a step
 * emits stepped, then edited.
 */
#include "number_field.h"

#include <QLineEdit>

namespace bq {

NumberField::NumberField(int arrowMin, int arrowMax, QWidget *parent)
    : QSpinBox(parent), m_arrowMin(arrowMin), m_arrowMax(arrowMax)
{
    setRange(0, 255);
    setKeyboardTracking(true);
    setAccelerated(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        bool ok = false;
        const int typed = lineEdit()->text().toInt(&ok);
        if (ok)
            emit edited(typed);
    });
}

void NumberField::setArrowBounds(int arrowMin, int arrowMax)
{
    m_arrowMin = arrowMin;
    m_arrowMax = arrowMax;
}

void NumberField::setArrowMaximum(int arrowMax) { m_arrowMax = arrowMax; }

void NumberField::stepBy(int steps)
{
    // Text typed but not yet taken counts as the value to step from.
    interpretText();
    const int from = value();
    int target = from + steps;
    // The max keeps a value typed beyond the bound where it is: with an upper bound of 127,
    // stepping up from 200 gives min(201, 200), so nothing moves.
    if (steps > 0)
        target = std::min(target, std::max(from, m_arrowMax));
    else
        target = std::max(target, std::min(from, m_arrowMin));
    if (target == from)
        return;
    setValue(target);
    selectAll();
    emit stepped(value());
    emit edited(value());
}

QAbstractSpinBox::StepEnabled NumberField::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (value() < m_arrowMax)
        enabled |= StepUpEnabled;
    if (value() > m_arrowMin)
        enabled |= StepDownEnabled;
    return enabled;
}

} // namespace bq
