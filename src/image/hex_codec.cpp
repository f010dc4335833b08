/*
 * Reads and writes fields of a hex record in place, each field a range of text positions with the
 * end left out. The readers all start from get_translation_hex, which bounds the range; the
 * writers all end in replaceRange. Writing a field does not renew the checksum, which get_checksum
 * works out separately.
 */
#include "hex_codec.h"

#include <QList>

#include <algorithm>
#include <cstdio>

namespace bq {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The mask keeps the result at two digits, which is what the three-byte buffer can hold with its
// terminator.
std::string twoDigits(int value, bool upper)
{
    char buf[3];
    std::snprintf(buf, sizeof buf, upper ? "%02X" : "%02x", value & 0xFF);
    return buf;
}

// A bad range leaves the record alone, and an end past the record is cut back to it. The record
// keeps its length only if digits is as long as the range.
void replaceRange(std::string &record, int start, int end, const std::string &digits)
{
    if (start < 0 || end < start || static_cast<size_t>(start) > record.size())
        return;
    const size_t len = std::min(static_cast<size_t>(end - start), record.size() - start);
    record.replace(start, len, digits);
}

char printableOrQuestion(uint ucs)
{
    return (ucs >= 0x20 && ucs < 0x7F) ? static_cast<char>(ucs) : '?';
}

} // namespace

bool isHexDigit(char c) { return hexValue(c) >= 0; }

std::string get_checksum(const std::string &text)
{
    // Dropping one character leaves the old checksum half a pair, which the loop then passes over.
    // "0100000041be" sums 01 and 41 to 66, and 256 - 66 = 190 gives "be".
    std::string body = text.empty() ? text : text.substr(0, text.size() - 1);
    unsigned sum = 0;
    for (size_t i = 0; i + 1 < body.size(); i += 2) {
        const int hi = hexValue(body[i]);
        const int lo = hexValue(body[i + 1]);
        if (hi < 0 || lo < 0)
            continue;
        sum += static_cast<unsigned>(hi * 16 + lo);
    }
    return twoDigits((256 - (sum % 256)) % 256, false);
}

// An empty or reversed range, or a start past the record, gives an empty string; an end past the
// record is cut by substr.
std::string get_translation_hex(const std::string &record, int start, int end)
{
    if (start < 0 || end <= start || static_cast<size_t>(start) >= record.size())
        return {};
    return record.substr(start, end - start);
}

// "1A" gives 1 * 16 + 10 = 26. An empty field also gives 0, so 0 alone does not prove a valid
// field.
int get_translation_int(const std::string &record, int start, int end)
{
    int value = 0;
    for (char c : get_translation_hex(record, start, end)) {
        const int digit = hexValue(c);
        if (digit < 0)
            return 0;
        value = value * 16 + digit;
    }
    return value;
}

std::string get_translation_bytes(const std::string &record, int start, int end)
{
    const std::string digits = get_translation_hex(record, start, end);
    std::string bytes;
    // A digit left over at the end without a partner is ignored.
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        const int hi = hexValue(digits[i]);
        const int lo = hexValue(digits[i + 1]);
        bytes += static_cast<char>((hi < 0 || lo < 0) ? 0xFF : hi * 16 + lo);
    }
    return bytes;
}

QString get_translation_ascii(const std::string &record, int start, int end)
{
    QString text;
    for (char byte : get_translation_bytes(record, start, end))
        text.append(QChar(printableOrQuestion(static_cast<unsigned char>(byte))));
    return text;
}

QString printableName(const std::string &bytes)
{
    // ASCII white space only: a byte above 0x7F is no blank but a '?'.
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    // Trimming works on the raw bytes because a tab at either end would otherwise become a visible
    // '?'. One inside the name still does.
    size_t first = 0, last = bytes.size();
    while (first < last && blank(bytes[first]))
        ++first;
    while (last > first && blank(bytes[last - 1]))
        --last;
    QString text;
    for (size_t i = first; i < last; ++i)
        text.append(QChar(printableOrQuestion(static_cast<unsigned char>(bytes[i]))));
    return text;
}

void change_value(std::string &record, int start, int end, const QString &text)
{
    // Counted in hex digits, two to a character: "Hi" in a field of 8 becomes "48692020".
    const int size = end - start;
    std::string bytes;
    // Going by code points makes a character outside the basic plane one '?' and not two.
    for (uint ucs : text.toUcs4())
        bytes += printableOrQuestion(ucs);
    std::string digits;
    for (char c : bytes)
        digits += twoDigits(static_cast<unsigned char>(c), true);
    while (static_cast<int>(digits.size()) < size)
        digits += "20";
    replaceRange(record, start, end, digits.substr(0, size));
}

// The text goes in as it is, cut to the field but not padded; pass the full width, or the record
// gets shorter.
void change_value_to_int(std::string &record, int start, int end, const std::string &text)
{
    replaceRange(record, start, end, text.substr(0, end - start));
}

// Meant for a field two digits wide: 300 is written as "FF" and -5 as "00".
void change_value_to_hex(std::string &record, int start, int end, int value)
{
    replaceRange(record, start, end, twoDigits(std::clamp(value, 0, 255), true));
}

} // namespace bq
