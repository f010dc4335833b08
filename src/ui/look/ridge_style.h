#pragma once
// The control bar's look, drawn directly rather than through a style sheet:
// a style sheet sends the widget and all below it through Qt's slow
// style-sheet style. The frame has a ridge of width 2; the text buttons a
// ridge of width 3, their focus ring and their active colours. The ridge
// is drawn as a style sheet draws it, so the pixels are the same.
#include <QColor>

class QFrame;
class QPushButton;
class QString;

namespace bq {

struct ControlColours {
    QColor text, background, focus, activeText, activeBackground;
};

// The frame: `background` filled, a ridge of width 2 around it.
void styleControlFrame(QFrame *frame, const QString &background);
// A text button: ridge of width 3 on `background`, a 2-pixel ring in
// `focus` inside the ridge while the keyboard gave it the focus, and the active colours
// while under the mouse or pressed.
void styleControlButton(QPushButton *button, const ControlColours &colours);

} // namespace bq
