#pragma once
// Check buttons, radio buttons and number fields bound to an integer of the
// settings record: the widget shows the integer, and only the user's own
// action writes it. A loaded value the widget cannot show as such (a check
// byte of 5, a long-press byte of 2) is kept until the user touches it.
#include <QCheckBox>
#include <QRadioButton>

namespace bq {

class NumberField;

// Ticked when the field is 1. A click sets 1 when no tick was shown, else 0.
class BoundCheck : public QCheckBox {
    Q_OBJECT
public:
    BoundCheck(int &field, QWidget *parent);
    void showValue();

private:
    int &m_field;
};

// Selected when the field equals its value; a click sets that value. Not
// auto-exclusive, so a value that no button carries selects none of them.
class BoundRadio : public QRadioButton {
    Q_OBJECT
public:
    BoundRadio(int &field, int value, const QString &text, QWidget *parent);
    void showValue();

private:
    int &m_field;
    int m_value;
};

// Every user change of the field's number goes into `field` at once.
void bind(NumberField *numberField, int &field);

} // namespace bq
