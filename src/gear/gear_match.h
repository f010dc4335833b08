#pragma once
// Finding a device by typing part of its name: case and accents ignored, so
// "bo" finds "Böx" and "helix" finds "Line 6 Helix Floor".
#include <QString>

namespace bq {

// Lower case without accents: "Ärger Böx" -> "arger box".
QString foldedForSearch(const QString &text);
// Every word of `typed` is a part of `name`; an empty `typed` matches all.
bool gearNameMatches(const QString &name, const QString &typed);

} // namespace bq
