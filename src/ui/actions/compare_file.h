#pragma once
// Ctrl+Shift+D: the compare window of Ctrl+D with a settings file the user
// picks instead of a read of Tavik; the ticked buttons are taken from the
// file as one undo step.
class QWidget;

namespace bq {

class Document;
class GearLibrary;

// Adds the shortcut to the window.
void addCompareFileAction(Document &document, QWidget &window, const GearLibrary *gear = nullptr);
// What the shortcut does.
void compareWithFile(Document &document, QWidget &window, const GearLibrary *gear = nullptr);

} // namespace bq
