#pragma once
// Check buttons, radio buttons and number fields bound to an integer of the
// settings record: the widget shows the integer, and only the user's own
// action writes it. A loaded value the widget cannot show as such (a check
// byte of 5, a long-press byte of 2) is kept until the user touches it.
#include "model/model.h"
#include "widgets/number_field.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QRect>

namespace bq {

// Ticked when the field is 1. A click sets 1 when no tick was shown, else 0.
class BoundCheck : public QCheckBox {
    Q_OBJECT
public:
    BoundCheck(int &field, QWidget *parent);
    void showValue();

signals:
    // The user's click wrote the field.
    void userChanged();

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

signals:
    // The user's click wrote the field.
    void userChanged();

private:
    int &m_field;
    int m_value;
};

// Where a number field of the settings record stands and how far its arrows go.
struct NumberPlace {
    const char *name;
    int Settings::*field;
    QRect geometry;
    int arrowMin;
    int arrowMax;
};

// A number field whose every user change goes into its field at once.
class BoundNumber : public NumberField {
    Q_OBJECT
public:
    BoundNumber(const NumberPlace &place, Settings &settings, QWidget *parent);
    void showValue();

signals:
    // An arrow step, or typing that was finished (Return or leaving the field).
    void userChanged();

private:
    int &m_field;
};

} // namespace bq
