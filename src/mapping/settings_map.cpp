/*
 * Moves the controller's settings between the hex records of a HexImage and the Model.
 * loadImageFile lets only lines that pass imageProblem reach loaddata, because the decode helpers
 * index records and characters without checking them. updatedata writes to the places the decode
 * functions read, so a layout change is needed on both sides; the one-byte settings share
 * kSettingsBytes and need it once. Button, Pedrin and global values lie in different bytes of the
 * same records, so no step may rewrite a whole record.
 */
#include "settings_map.h"
#include "image/hex_codec.h"
#include "model/catalogue.h"

#include <array>
#include <cctype>

namespace bq {

namespace {

// One-byte settings: record, data byte, field of the settings record.
struct ByteField {
    int record;
    int byte;
    int Settings::*field;
};

// decodeSettings and updatedata both walk this table, so one row covers load and save. The array
// size must equal the number of rows: a row too few would leave a null member pointer at the end.
const std::array<ByteField, 19> kSettingsBytes = {{
    {0, 22, &Settings::var_exp1_cc},
    {1, 22, &Settings::var_exp1_ch},
    {2, 22, &Settings::var_auto1_cc},
    {3, 22, &Settings::var_auto1_ch},
    {17, 23, &Settings::var_exp1_resend},
    {39, 22, &Settings::var_exp1_min_cc},
    {40, 22, &Settings::var_exp1_max_cc},
    {1, 23, &Settings::var_global_preset_offset},
    {2, 23, &Settings::var_global_reset_steps},
    {42, 22, &Settings::var_global_cc_start_value},
    {4, 23, &Settings::var_global_long_press},
    {9, 23, &Settings::var_global_reset_lcd},
    {11, 23, &Settings::var_global_start_page},
    {8, 23, &Settings::var_global_looper_page},
    {6, 23, &Settings::var_global_midi_channel},
    {14, 23, &Settings::var_global_start_preset},
    {7, 23, &Settings::var_global_scenes_cc},
    {13, 22, &Settings::var_global_exp1_min},
    {14, 22, &Settings::var_global_exp1_max},
}};

constexpr int FLAGS_BYTE = 18;
constexpr int NAME_BYTE = 24;
constexpr int PEDRIN_NAME_RECORD = 77;
constexpr int PAGE_RECORD = 78;
// Doubles as the index of the page's colour byte, which comes right after the name.
constexpr int PAGE_NAME_CHARS = 12;
constexpr int PEDRIN_NAME_CHARS = 8;
constexpr int BUTTON_NAME_CHARS = 4;

// Group and colour bits are stored reversed within their bit fields.
constexpr std::array<int, 5> kGroupBits = {0x00, 0x10, 0x08, 0x18, 0x04};
constexpr std::array<int, 8> kColourBits = {0x00, 0x80, 0x40, 0xC0, 0x20, 0xA0, 0x60, 0xE0};

// Relies on imageProblem for the record being there and long enough. A byte is two hex characters,
// so the end lies two past the start.
int readByte(const HexImage &image, int record, int byte)
{
    return get_translation_int(image.newLines[record], bytePos(byte), bytePos(byte) + 2);
}

void writeByte(HexImage &image, int record, int byte, int value)
{
    change_value_to_hex(image.newLines[record], bytePos(byte), bytePos(byte) + 2, value);
}

// A name field cut to `chars` bytes, trimmed, then made printable.
QString readName(const HexImage &image, int record, int firstByte, int chars)
{
    return printableName(
        get_translation_bytes(image.newLines[record], bytePos(firstByte), bytePos(firstByte) + 2 * chars));
}

void writeText(HexImage &image, int record, int firstByte, int chars, const QString &text)
{
    change_value(image.newLines[record], bytePos(firstByte), bytePos(firstByte) + 2 * chars, text);
}

// An action has three records in a row, for type, cc and ch, with the value in byte 22 of each.
// Action 2, part 1 gives 27 + 6 + 1 = 34.
int pedrinRecord(int action, int part) { return 27 + 3 * action + part; }

// Returns an empty text for a good record. The checks build on each other: digits and length are
// settled before count and address are read from fixed positions.
QString lineProblem(const std::string &raw, size_t index)
{
    const QString where = QStringLiteral("Line %1 ").arg(index + 1);
    std::string line = raw;
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    // No white space before the colon: every field position counts from it.
    if (line.empty() || line[0] != ':')
        return where + QStringLiteral("does not start with a colon.");
    for (size_t i = 1; i < line.size(); ++i)
        if (!isHexDigit(line[i]))
            return where + QStringLiteral("holds a character that is not a hex digit.");
    // The shortest record has no data: a colon and 10 digits for count, address, type and
    // checksum.
    if (line.size() < 11 || (line.size() - 1) % 2 != 0)
        return where + QStringLiteral("is not a whole Intel HEX record.");
    const size_t count = static_cast<size_t>(get_translation_int(line, 1, 3));
    // A count of 20 hex is 32 bytes, so the line must have 11 + 64 = 75 characters.
    if (line.size() != 11 + 2 * count)
        return where + QStringLiteral("is not as long as its byte count says.");
    // The map finds its records by index, so these must be full data records in address order:
    // index 53 must carry 53 * 32 = 1696, hex 06A0. Later lines, such as an end-of-file record,
    // need only the right shape.
    if (index < MIN_RECORDS) {
        const int address = get_translation_int(line, 3, 7);
        if (count != RECORD_BYTES || get_translation_int(line, 7, 9) != 0
            || address != static_cast<int>(index) * RECORD_BYTES)
            return where + QStringLiteral("is not the data record of 32 bytes for address %1.")
                               .arg(static_cast<int>(index) * RECORD_BYTES);
    }
    return {};
}

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

void decodeButtons(const HexImage &image, Model &model)
{
    for (int n = 0; n < MAX2; ++n) {
        IA &ia = model.ias[n];
        ia.name = readName(image, n, NAME_BYTE, BUTTON_NAME_CHARS);
        // Slot j takes three bytes in the order type, cc, ch: slot 2 reads bytes 6, 7 and 8.
        for (int j = 0; j < SLOTS; ++j)
            ia.cmd[j] = Cmd{readByte(image, n, 3 * j), readByte(image, n, 3 * j + 1), readByte(image, n, 3 * j + 2)};
        const Flags flags = decodeFlags(readByte(image, n, FLAGS_BYTE));
        ia.steps = flags.steps;
        ia.group = flags.group;
        ia.color = flags.color;
    }
}

void decodePages(const HexImage &image, Model &model)
{
    for (int p = 0; p < PAGES; ++p) {
        PageRecord &page = model.pages[p];
        page.name = readName(image, PAGE_RECORD + p, 0, PAGE_NAME_CHARS);
        const int colour = readByte(image, PAGE_RECORD + p, PAGE_NAME_CHARS);
        page.color = colour > 7 ? 0 : colour;
    }
}

void decodePedrin(const HexImage &image, Model &model)
{
    for (int k = 0; k < PEDRIN_ACTIONS; ++k) {
        // The Pedrin actions sit behind the MAX2 buttons in ias, and only their first command is
        // stored.
        IA &ia = model.ias[MAX2 + k];
        ia.name = readName(image, PEDRIN_NAME_RECORD, PEDRIN_NAME_CHARS * k, PEDRIN_NAME_CHARS);
        int type = readByte(image, pedrinRecord(k, 0), 22);
        if (type > TYPE_MAX)
            type = TYPE_NONE;
        ia.cmd[0] = Cmd{type, readByte(image, pedrinRecord(k, 1), 22), readByte(image, pedrinRecord(k, 2), 22)};
    }
}

void decodeSettings(const HexImage &image, Model &model)
{
    Settings &s = model.settings;
    for (const ByteField &f : kSettingsBytes)
        s.*f.field = readByte(image, f.record, f.byte);
    // Derived on load; the table has no row for it, so updatedata does not write it.
    s.var_exp1_auto_onoff = s.var_auto1_cc == 0 ? 0 : 1;
    if (s.var_exp1_min_cc > 127)
        s.var_exp1_min_cc = 0;
    if (s.var_exp1_max_cc > 127 || s.var_exp1_max_cc == 0)
        s.var_exp1_max_cc = 127;
    // Runs after each limit has been repaired alone. A stored minimum of 200 and maximum of 50
    // give 0 and 50, while 100 and 50 are crossed and open to 0 and 127.
    if (s.var_exp1_max_cc < s.var_exp1_min_cc) {
        s.var_exp1_max_cc = 127;
        s.var_exp1_min_cc = 0;
    }
}

} // namespace

// Bit 1 is steps, bits 2 to 4 the group, bits 5 to 7 the colour. 0x52 gives steps on, group 1 from
// 0x10 and colour 2 from 0x40. The group patterns 0x0C, 0x14 and 0x1C are not in the table and
// leave group 0.
Flags decodeFlags(int flags)
{
    Flags f;
    f.steps = (flags & 0x02) != 0;
    for (int g = 0; g < static_cast<int>(kGroupBits.size()); ++g)
        if ((flags & 0x1C) == kGroupBits[g])
            f.group = g;
    for (int c = 0; c < static_cast<int>(kColourBits.size()); ++c)
        if ((flags & 0xE0) == kColourBits[c])
            f.color = c;
    return f;
}

// The reverse of decodeFlags: true, 1, 2 gives 0x02 | 0x10 | 0x40 = 0x52. A group or colour
// outside its table is written as 0.
int encodeFlags(bool steps, int group, int color)
{
    const int g = (group >= 0 && group < static_cast<int>(kGroupBits.size())) ? kGroupBits[group] : 0;
    const int c = (color >= 0 && color < static_cast<int>(kColourBits.size())) ? kColourBits[color] : 0;
    return (steps ? 0x02 : 0) | g | c;
}

QString imageProblem(const std::vector<std::string> &lines)
{
    // Has to come first, since the marker record is read by index below.
    if (lines.size() < static_cast<size_t>(MIN_RECORDS))
        return QStringLiteral("This is not a settings file: it has %1 records, a settings file has at least %2.")
            .arg(lines.size())
            .arg(MIN_RECORDS);
    for (size_t i = 0; i < lines.size(); ++i) {
        const QString problem = lineProblem(lines[i], i);
        if (!problem.isEmpty())
            return QStringLiteral("This is not a settings file. %1").arg(problem);
    }
    const std::string marker = get_translation_hex(lines[MARKER_RECORD], bytePos(22), bytePos(22) + 2);
    // Looser than loaddata: "12" passes here and is turned down there, while a letter in either
    // place, as in "1A", refuses the file.
    if (!isDecimalDigit(marker[0]) || !isDecimalDigit(marker[1])) {
        QString why = QStringLiteral("The model marker on line %1 reads \"%2\"")
                          .arg(MARKER_RECORD + 1)
                          .arg(QString::fromStdString(marker));
        if (marker == "FF")
            why += QStringLiteral(": the controller's memory is erased");
        return why + QStringLiteral(". Can't load data!");
    }
    return {};
}

// A marker of "12" returns before the model is touched. Other markers than "11" are only reported
// and decoding goes on, so a result can hold a message and still be decoded.
DecodeResult loaddata(const HexImage &image, Model &model)
{
    DecodeResult result;
    const std::string marker =
        get_translation_hex(image.newLines[MARKER_RECORD], bytePos(22), bytePos(22) + 2);
    if (marker == "12") {
        result.messages.push_back({Message::Info, QStringLiteral("This is a Orlen file. Can't load data!")});
        return result;
    }
    if (marker != "11")
        result.messages.push_back(
            {Message::Info, QStringLiteral("Checksum is %1. Should be 11!").arg(QString::fromStdString(marker))});
    decodeButtons(image, model);
    decodePages(image, model);
    decodePedrin(image, model);
    decodeSettings(image, model);
    result.decoded = true;
    return result;
}

// Indexes the image without checks, so it needs one with at least MIN_RECORDS whole records. Fresh
// checksums come later, from HexImage::toText.
void updatedata(HexImage &image, const Model &model)
{
    change_value_to_int(image.newLines[MARKER_RECORD], bytePos(22), bytePos(22) + 2, "11");
    for (int n = 0; n < MAX2; ++n) {
        const IA &ia = model.ias[n];
        writeText(image, n, NAME_BYTE, BUTTON_NAME_CHARS, ia.name);
        for (int j = 0; j < SLOTS; ++j) {
            writeByte(image, n, 3 * j, ia.cmd[j].type);
            writeByte(image, n, 3 * j + 1, ia.cmd[j].cc);
            writeByte(image, n, 3 * j + 2, ia.cmd[j].ch);
        }
        writeByte(image, n, FLAGS_BYTE, encodeFlags(ia.steps, ia.group, ia.color));
    }
    for (int p = 0; p < PAGES; ++p) {
        writeText(image, PAGE_RECORD + p, 0, PAGE_NAME_CHARS, model.pages[p].name);
        writeByte(image, PAGE_RECORD + p, PAGE_NAME_CHARS, model.pages[p].color);
    }
    for (int k = 0; k < PEDRIN_ACTIONS; ++k) {
        const IA &ia = model.ias[MAX2 + k];
        writeText(image, PEDRIN_NAME_RECORD, PEDRIN_NAME_CHARS * k, PEDRIN_NAME_CHARS, ia.name);
        writeByte(image, pedrinRecord(k, 0), 22, ia.cmd[0].type);
        writeByte(image, pedrinRecord(k, 1), 22, ia.cmd[0].cc);
        writeByte(image, pedrinRecord(k, 2), 22, ia.cmd[0].ch);
    }
    for (const ByteField &f : kSettingsBytes)
        writeByte(image, f.record, f.byte, model.settings.*f.field);
}

DecodeResult loadImageFile(const QString &path, HexImage &image, Model &model)
{
    DecodeResult result;
    std::vector<std::string> lines;
    const Outcome read = HexImage::readLines(path, lines);
    if (!read.ok) {
        // A missing file is told from a failed read by the message text alone, so readLines must
        // keep returning kFileDoesNotExist for it.
        const bool missing = read.message == QLatin1String(kFileDoesNotExist);
        result.messages.push_back({missing ? Message::Info : Message::Error, read.message});
        return result;
    }
    const QString problem = imageProblem(lines);
    if (!problem.isEmpty()) {
        result.messages.push_back({Message::Error, problem});
        return result;
    }
    HexImage candidate;
    candidate.newLines = std::move(lines);
    // Starts as a copy, so members the decode does not set keep their values. Image and model are
    // replaced together, once decoding has succeeded.
    Model decoded = model;
    result = loaddata(candidate, decoded);
    if (result.decoded) {
        image = std::move(candidate);
        model = std::move(decoded);
    }
    return result;
}

QString firmwareVersion(const HexImage &image)
{
    QString major = QString::fromStdString(
        get_translation_hex(image.newLines[FIRMWARE_MAJOR_RECORD], bytePos(22), bytePos(22) + 2));
    const QString minor = QString::fromStdString(
        get_translation_hex(image.newLines[FIRMWARE_MINOR_RECORD], bytePos(22), bytePos(22) + 2));
    // Drops one leading zero: "01" and "01" give "v 1.01", while a major of "00" still shows "0".
    if (major.startsWith(QLatin1Char('0')))
        major.remove(0, 1);
    return QStringLiteral("v %1.%2").arg(major, minor);
}

} // namespace bq
