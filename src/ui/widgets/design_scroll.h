#pragma once
// The window's fixed design hosted in a scroll area that fills the window:
// where the window is as large as the design, nothing scrolls and nothing
// shows of it; where a small screen leaves less room, scroll bars reach the
// rest, and a control that takes the keyboard's focus scrolls into view.
#include <QSize>

class QScrollArea;
class QWidget;

namespace bq {

// Returns the widget of `design` size to build the design on.
QWidget *hostDesignInScrollArea(QWidget &window, QSize design);

} // namespace bq
