#pragma once
// Tab order for parts built after the rest of the window: Qt puts a new
// widget's Tab stop last in the window, so such a part is moved to where the
// layout places it.

class QWidget;

namespace bq {

// The last Tab stop inside `container`; null when it has none.
QWidget *lastFocusStop(QWidget *container);

// Moves the Tab stops inside `container`, keeping their order, to follow
// `anchor`; returns the last of them (or `anchor` when there are none).
QWidget *moveFocusAfter(QWidget *anchor, QWidget *container);

} // namespace bq
