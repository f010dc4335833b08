#pragma once
// The settings image: the controller's EEPROM as the text lines of an Intel
// HEX file. Fields are patched in the text, never through a byte array, so
// everything no field covers passes through a load and a save unchanged.
#include <QString>
#include <string>
#include <vector>

namespace bq {

struct Outcome {
    bool ok = true;
    QString message; // for the user; empty when there is nothing to say
    static Outcome success() { return {}; }
    static Outcome failure(const QString &why) { return {false, why}; }
};

class HexImage {
public:
    std::vector<std::string> newLines; // one record per line, as read (line end included)

    // Reads a file's lines without judging their content. Blank lines carry
    // no record and are dropped, and so is white space before a record.
    // Fails, leaving `lines` alone, when the file is missing or unreadable.
    static Outcome readLines(const QString &path, std::vector<std::string> &lines);

    // Replaces the image with the file's lines; on failure the image stays.
    Outcome read_hex(const QString &path);

    // Writes every record with a fresh upper-case checksum and the platform's
    // line end; all or nothing: an existing file is left whole on failure.
    Outcome write_hex_with_checksums(const QString &path) const;

    // What write_hex_with_checksums puts into the file.
    std::string toText() const;
};

extern const char *const kLineEnd;
extern const char *const kFileDoesNotExist;

} // namespace bq
