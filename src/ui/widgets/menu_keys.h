#pragma once
// The menu key and Shift+F10 open the right-click menu of the control with
// the focus (or of the part around it that has one), as a right click there
// would. On a tab bar the menu is the current tab's.

class QWidget;

namespace bq {

void installMenuKeys(QWidget &window);

} // namespace bq
