#pragma once
// The 36 buttons and six pages as one workspace: the button clipboard with
// the footswitch menu, the page tab menu with the page keys, and the drag
// that goes on to another page.
class QTabWidget;
class QWidget;

namespace bq {

class ButtonClipboard;
class ButtonPages;
class Document;
class Selection;

// `pages` stand on the tab `buttonsTab` of `notebook`, in `window`. Returns
// the button clipboard, whose footswitch menu others add to.
ButtonClipboard &installCrossPageEditing(Document &document, Selection &selection, ButtonPages &pages, QTabWidget &notebook,
                             QWidget &buttonsTab, QWidget &window);

} // namespace bq
