#pragma once
// Start-up in two steps: the window is painted with what it shows first, and
// the rest is built right after that paint, or before the first input
// reaches the window if that comes earlier.

#include <functional>

class QWidget;

namespace bq {

// Runs `complete` once, at that time; `window` is the one being started.
void completeAfterFirstPaint(QWidget &window, std::function<void()> complete);

} // namespace bq
