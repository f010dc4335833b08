#pragma once
// The group row's radio buttons on black, drawn directly rather than through
// a style sheet (which sends the widget through Qt's slow style-sheet style):
// a white 13-pixel indicator with a grey rim and a dark dot when selected,
// drawn as a style sheet draws that box with a radius of 6, so the pixels
// are the same. The whole button takes clicks and shows the focus.
class QRadioButton;
#include <QString>

namespace bq {

// `focus`: the colour of the ring while the keyboard gave it the focus.
void styleGroupRadio(QRadioButton *radio, const QString &background, const QString &focus = QString());

} // namespace bq
