#pragma once
// Fonts shipped beside the program where the system lacks the families the
// window and the sheet name. Windows has no Helvetica, Courier or DejaVu Sans,
// and its fallback for them is a font with a line height that clips the
// fixed-size labels; metric-compatible Liberation fonts in `fonts/` beside
// the program stand in for them. Elsewhere this does nothing.
#include <QString>

namespace bq {

// Registers the fonts in `programDir`/fonts and maps the named families onto
// them. Needs a QGuiApplication. Returns how many font files were loaded.
int installBundledFonts(const QString &programDir);

} // namespace bq
