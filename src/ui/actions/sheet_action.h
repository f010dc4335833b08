#pragma once
// Ctrl+P: the printable sheet of the settings in the window, saved as a PDF
// through a file dialog that proposes a name after the settings file.
class QWidget;

namespace bq {

class Document;
class GearNames;

// Adds the shortcut to the window. With the player's gear, commands are named
// on the sheet as everywhere else.
void addSheetAction(const Document &document, QWidget &window, const GearNames *gear = nullptr);
// What the shortcut does; also for tests.
void saveSheet(const Document &document, QWidget &window, const GearNames *gear = nullptr);

} // namespace bq
