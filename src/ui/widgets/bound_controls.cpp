#include "widgets/bound_controls.h"

#include <QApplication>
#include <QStyle>

namespace bq {

namespace {

// Check and radio buttons keep the toolkit's own colours, not the black of
// the window around them, so their marks and texts stay readable on grey.
void defaultColours(QWidget *button)
{
    button->setPalette(QApplication::style()->standardPalette());
    button->setAutoFillBackground(true);
}

} // namespace

BoundCheck::BoundCheck(int &field, QWidget *parent) : QCheckBox(parent), m_field(field)
{
    defaultColours(this);
    // By the time `clicked` arrives the box has flipped its own tick, so the
    // new tick is the opposite of the one that was shown.
    connect(this, &QCheckBox::clicked, this, [this](bool ticked) {
        m_field = ticked ? 1 : 0;
        showValue();
        emit userChanged();
    });
    showValue();
}

void BoundCheck::showValue() { setChecked(m_field == 1); }

BoundRadio::BoundRadio(int &field, int value, const QString &text, QWidget *parent)
    : QRadioButton(text, parent), m_field(field), m_value(value)
{
    defaultColours(this);
    setAutoExclusive(false);
    connect(this, &QRadioButton::clicked, this, [this] {
        m_field = m_value;
        showValue();
        emit userChanged();
    });
    showValue();
}

void BoundRadio::showValue() { setChecked(m_field == m_value); }

BoundNumber::BoundNumber(const NumberPlace &place, Settings &settings, QWidget *parent)
    : NumberField(place.arrowMin, place.arrowMax, parent), m_field(settings.*place.field)
{
    setObjectName(QLatin1String(place.name));
    setGeometry(place.geometry);
    connect(this, &NumberField::edited, this, [this](int value) { m_field = value; });
    connect(this, &NumberField::stepped, this, [this](int value) {
        m_field = value;
        emit userChanged();
    });
    connect(this, &QAbstractSpinBox::editingFinished, this, &BoundNumber::userChanged);
    showValue();
}

void BoundNumber::showValue() { setValue(m_field); }

} // namespace bq
