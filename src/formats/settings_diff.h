#pragma once
// What differs between two sets of settings, in words, button by button:
// "Page 2, IA 9: command 1 CC On/Off cc 20 → cc 21".
#include "gear/gear_library.h"
#include "image/hex_image.h"
#include "model/model.h"

#include <QStringList>

namespace bq {

// The model as a save would store it and a later read would give it back:
// names cut to their fields, the auto-on state taken from its cc, the fields
// a Pedrin action does not use at their start-up values.
Model storedForm(const Model &model);

// Every stored difference from `before` to `after`; empty when a save of
// either would write the same settings. With a gear library, a command's
// line ends in the names of its targets: " — Drive → Delay".
QStringList settingsDifferences(const Model &before, const Model &after, const GearLibrary *gear = nullptr);

// The bytes that differ between two images outside every field the
// settings map writes ("record 51 byte 22: 01 → 02"). Both images must be
// decodable; records only one image has are said so as a whole.
QStringList unnamedByteDifferences(const HexImage &a, const HexImage &b);

} // namespace bq
