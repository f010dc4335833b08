#pragma once
// Start-up in two steps: the window is painted with what it shows first, and
// the rest is built right after that paint, or before the first input
// reaches the window if that comes earlier.

namespace bq {

class MainWindow;

void completeAfterFirstPaint(MainWindow &window);

} // namespace bq
