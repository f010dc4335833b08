#include "widgets/number_field.h"

#include <QLineEdit>

#include <algorithm>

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
    // An arrow never moves a value further out of its bounds, and a step from
    // outside lands on the nearest bound: the arrows store only what they reach.
    if ((steps > 0 && from >= m_arrowMax) || (steps < 0 && from <= m_arrowMin))
        return;
    const int target = std::clamp(from + steps, m_arrowMin, m_arrowMax);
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
