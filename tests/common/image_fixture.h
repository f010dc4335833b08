#pragma once
// Settings images built in code for tests. Everything here works on the
// record text directly and computes checksums on its own, so a test never
// checks the core's codec against itself.
#include "image/hex_image.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace bq::fixture {

constexpr int kRecordBytes = 32;
constexpr int kTemplateRecords = 128; // a whole 4096-byte EEPROM
constexpr int kMarkerRecord = 53;
constexpr int kMarkerByte = 22;

inline int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

inline std::string hex2(int value)
{
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", value & 0xFF);
    return buf;
}

// The line without surrounding white space (line end included).
inline std::string bare(const std::string &line)
{
    const char *ws = " \t\r\n\f\v";
    const size_t first = line.find_first_not_of(ws);
    if (first == std::string::npos)
        return {};
    return line.substr(first, line.find_last_not_of(ws) - first + 1);
}

// The correct checksum of a record (colon first, old checksum last), upper case.
inline std::string checksumOf(const std::string &record)
{
    const std::string body = bare(record);
    int sum = 0;
    for (size_t i = 1; i + 3 < body.size(); i += 2)
        sum += hexDigit(body[i]) * 16 + hexDigit(body[i + 1]);
    return hex2((256 - sum % 256) % 256);
}

// Replaces the record's last two digits by its correct checksum; keeps the line end.
inline void fixChecksum(std::string &line)
{
    const size_t end = line.find_last_not_of(" \t\r\n\f\v");
    line.replace(end - 1, 2, checksumOf(line));
}

// Why `line` is not a well-formed Intel HEX record with a correct checksum,
// or an empty text.
inline std::string recordProblem(const std::string &line)
{
    if (line.size() < 11 || line[0] != ':')
        return "no colon or too short";
    for (size_t i = 1; i < line.size(); ++i)
        if (hexDigit(line[i]) < 0)
            return "non-hex character at " + std::to_string(i);
    if ((line.size() - 1) % 2 != 0)
        return "odd number of digits";
    const size_t count = static_cast<size_t>(hexDigit(line[1]) * 16 + hexDigit(line[2]));
    if (line.size() != 11 + 2 * count)
        return "length disagrees with byte count";
    if (line.substr(line.size() - 2) != checksumOf(line))
        return "checksum " + line.substr(line.size() - 2) + ", should be " + checksumOf(line);
    return {};
}

// One record with a correct checksum and an LF line end.
inline std::string record(int address, const std::vector<int> &bytes, int type = 0)
{
    std::string line = ":" + hex2(static_cast<int>(bytes.size())) + hex2(address >> 8) + hex2(address) + hex2(type);
    for (int b : bytes)
        line += hex2(b);
    line += "00\n";
    fixChecksum(line);
    return line;
}

inline std::string eofRecord() { return ":00000001FF\n"; }

// `records` data records of 32 zero bytes for addresses 32n, model marker
// 0x11, firmware 1.01, then the end-of-file record. Valid and decodable.
inline HexImage blankImage(int records = kTemplateRecords)
{
    HexImage image;
    for (int n = 0; n < records; ++n)
        image.newLines.push_back(record(n * kRecordBytes, std::vector<int>(kRecordBytes, 0)));
    image.newLines.push_back(eofRecord());
    if (records > kMarkerRecord) {
        std::string &marker = image.newLines[kMarkerRecord];
        marker.replace(9 + 2 * kMarkerByte, 2, "11");
        fixChecksum(marker);
        for (int r : {51, 52}) {
            image.newLines[r].replace(9 + 2 * 22, 2, "01");
            fixChecksum(image.newLines[r]);
        }
    }
    return image;
}

// Every (record, data byte) that a save writes, listed from the image layout
// rather than taken from the encoder. Every other byte of an image must come
// through a load and a save as it was.
inline std::set<std::pair<int, int>> namedBytes()
{
    std::set<std::pair<int, int>> named;
    for (int r = 0; r < 36; ++r) {
        for (int b = 0; b <= 18; ++b) // six command slots, flags
            named.insert({r, b});
        for (int b = 24; b <= 27; ++b) // name
            named.insert({r, b});
    }
    const int settings[][2] = {{0, 22}, {1, 22}, {2, 22}, {3, 22},   {17, 23}, {39, 22}, {40, 22},
                               {1, 23}, {2, 23}, {42, 22}, {4, 23},  {9, 23},  {11, 23}, {8, 23},
                               {6, 23}, {14, 23}, {7, 23}, {13, 22}, {14, 22}};
    for (const auto &s : settings)
        named.insert({s[0], s[1]});
    for (int r = 27; r <= 38; ++r) // Pedrin type, cc, ch
        named.insert({r, 22});
    named.insert({kMarkerRecord, kMarkerByte});
    for (int b = 0; b < 32; ++b) // Pedrin names
        named.insert({77, b});
    for (int r = 78; r <= 83; ++r) // page names and colours
        for (int b = 0; b <= 12; ++b)
            named.insert({r, b});
    return named;
}

// Data byte `byte` of record `record`, or -1 when it is not two hex digits.
inline int byteAt(const HexImage &image, int record, int byte)
{
    const std::string &line = image.newLines.at(record);
    const int hi = hexDigit(line.at(9 + 2 * byte));
    const int lo = hexDigit(line.at(10 + 2 * byte));
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// Sets one data byte and keeps the record's checksum correct.
inline void setByte(HexImage &image, int record, int byte, int value)
{
    std::string &line = image.newLines.at(record);
    line.replace(9 + 2 * byte, 2, hex2(value));
    fixChecksum(line);
}

// Sets consecutive data bytes from raw bytes (text or not).
inline void setBytes(HexImage &image, int record, int firstByte, const QByteArray &bytes)
{
    for (int i = 0; i < bytes.size(); ++i)
        setByte(image, record, firstByte + i, static_cast<unsigned char>(bytes[i]));
}

inline QByteArray bytesAt(const HexImage &image, int record, int firstByte, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(static_cast<char>(byteAt(image, record, firstByte + i)));
    return bytes;
}

inline QByteArray joined(const std::vector<std::string> &lines)
{
    QByteArray text;
    for (const std::string &line : lines)
        text.append(line.data(), static_cast<qsizetype>(line.size()));
    return text;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The non-empty lines of a file's text, each ending in LF.
inline std::vector<std::string> splitLines(const QByteArray &text)
{
    std::vector<std::string> lines;
    for (const QByteArray &line : text.split('\n'))
        if (!line.isEmpty())
            lines.push_back(line.toStdString() + "\n");
    return lines;
}

// Data bytes of an Intel HEX text, placed by address into `size` bytes of
// 0xFF, read record by record here rather than by the core's reader.
inline QByteArray eepromBytes(const QByteArray &text, int size = 4096)
{
    QByteArray bytes(size, char(0xFF));
    for (const std::string &line : splitLines(text)) {
        const std::string r = bare(line);
        if (r.size() < 11 || r[7] != '0' || r[8] != '0')
            continue;
        const int count = std::stoi(r.substr(1, 2), nullptr, 16);
        const int address = std::stoi(r.substr(3, 4), nullptr, 16);
        for (int i = 0; i < count && address + i < size; ++i)
            bytes[address + i] = char(std::stoi(r.substr(9 + 2 * i, 2), nullptr, 16));
    }
    return bytes;
}

// The template image the editor starts on, as the file holds it.
inline HexImage templateImage()
{
    HexImage image;
    image.newLines = splitLines(readFile(QStringLiteral(BQ_SOURCE_DIR "/bin/default.hex")));
    return image;
}

} // namespace bq::fixture
