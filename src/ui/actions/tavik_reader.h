#pragma once
// What comparing with Tavik needs of the device actions: a read into a side
// copy, with the progress window and the device's own messages.
#include "image/hex_image.h"
#include "model/model.h"

namespace bq {

class TavikReader {
public:
    virtual ~TavikReader() = default;
    // Reads what Tavik holds into `image` and `model` (never the editor's),
    // with the progress dialog; says itself why when it cannot.
    virtual bool readTavikCopy(HexImage &image, Model &model) = 0;
};

} // namespace bq
