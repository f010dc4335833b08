#pragma once
// Loading and saving the settings image as a file the user picked. A save is
// split in two because the model goes into the image before the save dialog
// is shown, and stays there even when the dialog is cancelled.
#include "image/hex_image.h"
#include "mapping/settings_map.h"
#include "model/model.h"

#include <QString>

namespace bq {

// The name a save writes: ".hex" is appended unless the name already ends in
// exactly ".hex" (case matters, so "a.HEX" becomes "a.HEX.hex").
QString withHexSuffix(const QString &chosenName);

// Reads the file and decodes it; a refused file leaves image and model alone.
DecodeResult loadFromFile(const QString &path, HexImage &image, Model &model);

// First half of a save: the model goes into the image. Fails, touching
// nothing, when there is no settings image to encode into (the template
// image was missing at start-up).
Outcome encodeForSave(HexImage &image, const Model &model);

// Second half: writes the image, with fresh checksums, under the chosen name
// with the suffix rule applied. All or nothing: on any failure, a short
// write included, an existing file is left whole.
Outcome writeToFile(const QString &chosenName, const HexImage &image);

} // namespace bq
