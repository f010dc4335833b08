#pragma once
// A number field for one byte of the settings. Its arrows step only within
// the arrow bounds (from a value beyond them, onto the nearest bound), but it
// holds and accepts any whole number from 0 to 255: a loaded value above the
// bound stays shown, and a typed value above it is kept for the commit to
// clamp. Nothing outside a byte can be typed.
#include <QSpinBox>

namespace bq {

class NumberField : public QSpinBox {
    Q_OBJECT
public:
    explicit NumberField(int arrowMin, int arrowMax, QWidget *parent = nullptr);

    void setArrowBounds(int arrowMin, int arrowMax);
    void setArrowMaximum(int arrowMax);
    int arrowMinimum() const { return m_arrowMin; }
    int arrowMaximum() const { return m_arrowMax; }

    void stepBy(int steps) override;

signals:
    // One arrow step by the user (arrow click, Up or Down key), after the value changed.
    void stepped(int value);
    // The user changed the value by typing or by an arrow step.
    void edited(int value);

protected:
    StepEnabled stepEnabled() const override;

private:
    int m_arrowMin;
    int m_arrowMax;
};

} // namespace bq
