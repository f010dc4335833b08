#pragma once
// Where every setting lies in the image, and the moves between image and model.
#include "image/hex_image.h"
#include "model/model.h"

#include <QString>
#include <vector>

namespace bq {

constexpr int RECORD_BYTES = 32;
constexpr int MIN_RECORDS = 84; // the highest record the map addresses is 83
constexpr int MARKER_RECORD = 53;
constexpr int FIRMWARE_MAJOR_RECORD = 51;
constexpr int FIRMWARE_MINOR_RECORD = 52;

struct Message {
    enum Kind { Info, Error } kind = Info;
    QString text;
    bool operator==(const Message &o) const { return kind == o.kind && text == o.text; }
};

// Why an image cannot be decoded, or an empty text when it can. Checks the
// shape the map relies on and that every line is a record a save can write.
QString imageProblem(const std::vector<std::string> &lines);

// Decodes the image into the model. The image must have passed imageProblem.
// Returns the messages to show; `decoded` tells whether the model changed.
struct DecodeResult {
    bool decoded = false;
    std::vector<Message> messages;
};
DecodeResult loaddata(const HexImage &image, Model &model);

// Encodes the model into the image; touches no byte the map does not name.
void updatedata(HexImage &image, const Model &model);

// Reads a file, checks it and, when it can be decoded, makes it the image and
// decodes it. A refused file leaves image and model as they were.
DecodeResult loadImageFile(const QString &path, HexImage &image, Model &model);

// The firmware version stored in the image, such as "v 1.01".
QString firmwareVersion(const HexImage &image);

int encodeFlags(bool steps, int group, int color);
struct Flags {
    bool steps = false;
    int group = 0;
    int color = 0;
};
Flags decodeFlags(int flags);

} // namespace bq
