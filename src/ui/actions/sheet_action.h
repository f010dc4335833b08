#pragma once
// Ctrl+P: the printable sheet of the settings in the window, saved as a PDF
// through a file dialog that proposes a name after the settings file.
class QWidget;

namespace bq {

class Document;

// Adds the shortcut to the window.
void addSheetAction(const Document &document, QWidget &window);
// What the shortcut does; also for tests.
void saveSheet(const Document &document, QWidget &window);

} // namespace bq
