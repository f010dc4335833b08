#pragma once
// The 36 buttons and six pages as one workspace: the button clipboard with
// the footswitch menu, the page tab menu with the page keys, and the drag
// that goes on to another page.
namespace bq {

class MainWindow;

void installCrossPageEditing(MainWindow &window);

} // namespace bq
