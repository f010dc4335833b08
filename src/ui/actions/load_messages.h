#pragma once
// What a read of an image file tells the user, and the panels after it.
#include "mapping/settings_map.h"

class QWidget;

namespace bq {

class Document;

// A decode's messages, each in a box of its kind.
void showMessages(QWidget *parent, const DecodeResult &result);
// Its messages and, when it decoded, the new settings in every panel.
void finishDecode(QWidget *parent, Document &document, const DecodeResult &result);

} // namespace bq
