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
    // A second, visible ring inside the first while the keyboard gave the
    // focus; none when invalid.
    QColor keyboardFocus = QColor();
};

// The frame: `background` filled, a ridge of width 2 around it.
void styleControlFrame(QFrame *frame, const QString &background);
// A text button: ridge of width 3 on `background`, a 1-pixel ring in
// `focus` inside the ridge while it has the focus (and within it one of 2
// pixels in `keyboardFocus` when the keyboard gave it), and the active colours
// while under the mouse or pressed.
void styleControlButton(QPushButton *button, const ControlColours &colours);

} // namespace bq
