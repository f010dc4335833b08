#pragma once
// Field codec over one Intel HEX record held as text. Positions count from the
// colon at 0; data byte b lies at positions 9+2b and 10+2b.
#include <QString>
#include <string>

namespace bq {

// Position of data byte b inside a record's text.
constexpr int bytePos(int b) { return 9 + 2 * b; }

// Checksum of a record given without its colon, old checksum included: the
// two's complement of the sum of all hex pairs but the last, as two
// lower-case hex digits.
std::string get_checksum(const std::string &text);

std::string get_translation_hex(const std::string &record, int start, int end);
// Parsed as hexadecimal; a character that is not a hex digit makes it 0.
int get_translation_int(const std::string &record, int start, int end);
// Hex pairs as ASCII text; bytes outside printable ASCII read as '?'.
QString get_translation_ascii(const std::string &record, int start, int end);
// The field's bytes as stored; a pair that is not hex reads as 0xFF.
std::string get_translation_bytes(const std::string &record, int start, int end);
// A stored name as shown: surrounding white space trimmed first, then every
// byte still outside printable ASCII read as '?'.
QString printableName(const std::string &bytes);

// Writes text blank-padded and cut into the field; characters outside
// printable ASCII become '?', so each keeps one byte and the record its size.
void change_value(std::string &record, int start, int end, const QString &text);
void change_value_to_int(std::string &record, int start, int end, const std::string &text);
// Two upper-case hex digits; values are clamped into 0..255 so the record
// can never grow or carry a malformed byte.
void change_value_to_hex(std::string &record, int start, int end, int value);

bool isHexDigit(char c);

} // namespace bq
