#pragma once
// The setup on paper: an A4 landscape PDF with one page per button page (the
// device drawn with each button's name in its LED colour where it stands, and
// beside it the commands in words), and one page for Exp. Input and Global.
// Needs a QGuiApplication for its fonts.
#include "gear/gear_library.h"
#include "image/hex_image.h"
#include "model/model.h"

#include <QString>

class QIODevice;

namespace bq {

// Writes the sheet; `source` names the settings on every page (a file name,
// or "" for none). With a gear library, each command names its target as the
// settings in words do. All or nothing: an existing file is left whole on failure.
Outcome writeSettingsSheet(const Model &model, const QString &pdfPath, const QString &source,
                           const GearLibrary *gear = nullptr);

// The default name of the sheet of a settings file: "live.hex" gives "live.pdf".
QString sheetNameFor(const QString &settingsFile);

} // namespace bq
