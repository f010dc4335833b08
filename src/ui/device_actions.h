#pragma once
// Device transfers that other features of the window build on.
#include "image/hex_image.h"
#include "model/model.h"

namespace bq {

class MainWindow;

// Reads what Tavik holds into `image` and `model` (a side copy, never the
// editor's), with the progress dialog; says itself why when it cannot.
bool readTavikCopy(MainWindow &w, HexImage &image, Model &model);

} // namespace bq
