/*
 * Turns the bytes of a device CSV into a GearDevice or a list of own names, and writes both back
 * as CSV. Reading runs in fixed steps: the bytes are checked as UTF-8, split into records, the
 * header is matched, and then the rows are folded into one result. The manufacturer of the first
 * non-empty row decides whether the whole file is a device or own names. A bad row refuses the
 * file, and nothing gathered before it is returned. Writing goes through one row builder that
 * fills the same column order the reader indexes by.
 */
#include "gear_csv.h"

#include <QRegularExpression>
#include <array>
#include <optional>

namespace bq {

// The order matters: Column indexes into it, headerRow writes it as it stands, and readGearCsv
// compares a file's header with the whole list.
const QStringList kGearCsvColumns = {
    QStringLiteral("manufacturer"),     QStringLiteral("device"),         QStringLiteral("section"),
    QStringLiteral("parameter_name"),   QStringLiteral("parameter_description"), QStringLiteral("cc_msb"),
    QStringLiteral("cc_lsb"),           QStringLiteral("cc_min_value"),   QStringLiteral("cc_max_value"),
    QStringLiteral("cc_default_value"), QStringLiteral("nrpn_msb"),       QStringLiteral("nrpn_lsb"),
    QStringLiteral("nrpn_min_value"),   QStringLiteral("nrpn_max_value"), QStringLiteral("nrpn_default_value"),
    QStringLiteral("orientation"),      QStringLiteral("notes"),          QStringLiteral("usage")};

// Compared exactly, including case, with the manufacturer of a file's first row, so a change here
// makes own-name files written earlier read as devices.
const QString kOwnNamesManufacturer = QStringLiteral("Own names");

namespace {

// Positions in kGearCsvColumns. The first six hold in both header layouts, because the two columns
// the shorter layout lacks come after them. Usage is the position for writing only; the reader
// takes the last column of the layout it found.
enum Column { Manufacturer = 0, Device = 1, Section = 2, Name = 3, Description = 4, CcMsb = 5, Usage = 17 };
constexpr int kColumns = 18;
// A row without a CC number counts as a program list only when its section equals this, upper or
// lower case.
const QString kProgramSection = QStringLiteral("Program Change");

// One record of the file: its fields as bytes and the line it starts on.
struct Record {
    // Stays at the first line of the record even when a quoted field runs over several, so
    // messages point to where the row begins.
    int line = 1;
    // Splitting raw bytes is sound because commas, quotes and line ends are ASCII, and no byte of
    // a multi-byte UTF-8 character has an ASCII value.
    std::vector<QByteArray> fields;
};

// The offset of the first byte that is not part of well-formed UTF-8
// (no overlong forms, no surrogates, nothing above U+10FFFF); -1 when none.
qsizetype firstInvalidUtf8(const QByteArray &bytes)
{
    // Unsigned, since plain char may be signed and bytes from 0x80 up would then compare as
    // negative numbers.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        // The bounds for the second byte only; later ones take the full 0x80 to 0xBF. After 0xE0
        // and 0xF0 the raised low bound shuts out overlong forms, after 0xED the lowered high
        // bound shuts out surrogates, and after 0xF4 it stops at U+10FFFF. So ED A0 80 fails at
        // its second byte, and the offset of ED is returned.
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            // Reached by bytes that cannot start a character: a stray continuation byte, 0xC0,
            // 0xC1 and 0xF5 upwards.
            return i;
        }
        // A character cut off by the end of the data fails as well, and the offset returned is
        // that of its first byte.
        for (int k = 1; k <= more; ++k) {
            if (i + k >= n)
                return i;
            const unsigned char b = p[i + k];
            if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF))
                return i;
        }
        i += more + 1;
    }
    return -1;
}

int lineAt(const QByteArray &bytes, qsizetype offset)
{
    // Counts line ends the way splitRecords does, so both kinds of message agree. The CR of a CR
    // LF pair is passed over and its LF counts.
    int line = 1;
    for (qsizetype i = 0; i < offset && i < bytes.size(); ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    return line;
}

// Splits the text into records. Line ends are LF, CR LF or a lone CR; inside
// quotes they belong to the field. A quote closes before a comma or a line
// end; text after a closing quote up to the comma is kept, as spreadsheet
// programs do. False with the line of the opening quote when one never closes.
bool splitRecords(const QByteArray &bytes, qsizetype start, std::vector<Record> &records, int *openQuoteLine)
{
    const char *p = bytes.constData();
    const qsizetype n = bytes.size();
    int line = 1;
    qsizetype i = start;
    Record record;
    record.line = line;
    QByteArray field;
    // Tells a blank line from a record: a blank line also yields one empty field, but endRecord
    // drops it because nothing set this flag.
    bool recordHasContent = false;
    auto endField = [&] {
        record.fields.push_back(field);
        field.clear();
    };
    // The last field of a line has no comma after it, so it is closed here. The record is replaced
    // after the move, which leaves its line at 1 until the caller sets it.
    auto endRecord = [&] {
        endField();
        if (recordHasContent)
            records.push_back(std::move(record));
        record = Record();
        recordHasContent = false;
    };
    auto lineEndLength = [&](qsizetype at) -> int {
        if (p[at] == '\n')
            return 1;
        if (p[at] == '\r')
            return at + 1 < n && p[at + 1] == '\n' ? 2 : 1;
        return 0;
    };
    while (i < n) {
        // A quote opens a quoted field only as the field's first byte; in 5" cab it is ordinary
        // text.
        if (field.isEmpty() && p[i] == '"') {
            const int quoteLine = line;
            ++i;
            bool closed = false;
            while (i < n) {
                if (p[i] == '"') {
                    // Two quotes in a row inside a quoted field stand for one quote character and
                    // do not close it.
                    if (i + 1 < n && p[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                // The line end goes into the field byte for byte, but still counts as a line, or
                // later records would report too low a line number.
                if (const int eol = lineEndLength(i)) {
                    field.append(p + i, eol);
                    i += eol;
                    ++line;
                    continue;
                }
                field += p[i++];
            }
            if (!closed) {
                *openQuoteLine = quoteLine;
                return false;
            }
            // Set even for an empty pair of quotes, so a line holding only "" is a record and not
            // a blank line.
            recordHasContent = true;
            // Anything up to the next comma or line end stays with the field.
            while (i < n && p[i] != ',' && !lineEndLength(i))
                field += p[i++];
            // Only the comma is consumed here. A line end is left for the outer loop, which closes
            // the record there.
            if (i < n && p[i] == ',') {
                endField();
                ++i;
            }
            continue;
        }
        // A comma ends a field even when it is empty, so "a," followed by a line end gives two
        // fields, "a" and "".
        if (p[i] == ',') {
            recordHasContent = true;
            endField();
            ++i;
            continue;
        }
        if (const int eol = lineEndLength(i)) {
            endRecord();
            i += eol;
            ++line;
            record.line = line;
            continue;
        }
        recordHasContent = true;
        field += p[i++];
    }
    // Keeps a last record that has no line end after it. When the data does end with a line end,
    // nothing is pending and no extra record appears.
    if (recordHasContent || !field.isEmpty()) {
        recordHasContent = true;
        endRecord();
    }
    return true;
}

// A field as text. A byte-order mark inside the text (files pasted together)
// is no character of a name: dropped everywhere, not only where the decoder
// would drop it, so a field written again reads back the same.
QString decoded(const QByteArray &field) { return QString::fromUtf8(field).remove(QChar(0xFEFF)); }

// Names are shown on one line: line breaks and runs of spaces become one space.
QString text(const QByteArray &field) { return decoded(field).simplified(); }

bool allEmpty(const Record &r)
{
    // A row of bare commas or blanks counts as empty. The reader passes over such a row before it
    // checks the number of fields.
    for (const QByteArray &f : r.fields)
        if (!f.trimmed().isEmpty())
            return false;
    return true;
}

// A whole number 0 to 127; no value for anything else. Spreadsheet programs
// may write a whole number as "7.0".
std::optional<int> midiNumber(QString s)
{
    // Only zeros may follow the point: "7.0" and "7.00" become 7, while "7.5" keeps its fraction
    // and fails in toInt.
    static const QRegularExpression zeroFraction(QStringLiteral("^(\\d+)\\.0+$"));
    if (const QRegularExpressionMatch m = zeroFraction.match(s); m.hasMatch())
        s = m.captured(1);
    bool ok = false;
    const int v = s.toInt(&ok);
    if (!ok || v < 0 || v > 127)
        return std::nullopt;
    return v;
}

GearCsvResult refused(const QString &fileName, int line, const QString &why)
{
    // Starts from a fresh result, so no half-read device or names travel with a refusal. The
    // importer looks for the ": " after the line number, so the shape of this message has to stay.
    GearCsvResult r;
    r.status = GearCsvResult::Refused;
    r.message = QStringLiteral("%1 line %2: %3").arg(fileName).arg(line).arg(why);
    return r;
}

bool isTriggersHeader(const std::vector<QByteArray> &fields)
{
    // Either column name is enough, which recognises a triggers file that was renamed.
    for (const QByteArray &f : fields)
        if (f.trimmed().toLower() == "velocity_usage" || f.trimmed().toLower() == "note_number_min_value")
            return true;
    return false;
}

void addControl(GearDevice &device, std::array<int, 128> &index, int cc, const QString &section, const QString &name,
                const QString &description, std::vector<GearValueLabel> values)
{
    // The index maps a CC number to its position in device.controls, -1 for none yet. Positions
    // stay right when the vector grows, where pointers would not. The first row of a CC creates
    // the control and fixes its section.
    if (index[cc] < 0) {
        index[cc] = static_cast<int>(device.controls.size());
        device.controls.push_back({section, name, description, cc, std::move(values)});
        return;
    }
    GearControl &c = device.controls[index[cc]];
    // Later rows of the same CC add their names: "Drive" then "Mix" gives "Drive / Mix", and a
    // second "Drive" changes nothing. Comparing whole parts lets "Mix" join "Mix Level".
    if (!name.isEmpty() && !c.name.split(QStringLiteral(" / ")).contains(name))
        c.name = c.name.isEmpty() ? name : c.name + QStringLiteral(" / ") + name;
    // The first description that is not empty wins, while the value labels of every row are
    // appended.
    if (c.description.isEmpty())
        c.description = description;
    for (GearValueLabel &v : values)
        c.values.push_back(std::move(v));
}

// "Channel 3" gives 3; 0 for anything else.
int ownNamesChannel(const QString &device)
{
    // One or two digits after the exact word: "Channel 3" and "Channel 03" both give 3. "Channel
    // 0" matches but falls to the range check, so 0 can serve as the answer for no channel.
    static const QRegularExpression pattern(QStringLiteral("^Channel (\\d{1,2})$"));
    const QRegularExpressionMatch m = pattern.match(device);
    const int channel = m.hasMatch() ? m.captured(1).toInt() : 0;
    return channel >= 1 && channel <= GEAR_CHANNELS ? channel : 0;
}

QByteArray csvField(const QString &value)
{
    // Quotes are added only where the reader needs them or where outer spaces would be easy to
    // lose. A quote inside is doubled, so 5" cab is written as "5"" cab".
    QByteArray bytes = value.toUtf8();
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r')
        || value != value.trimmed()) {
        bytes.replace("\"", "\"\"");
        return '"' + bytes + '"';
    }
    return bytes;
}

QByteArray csvRow(const QString &manufacturer, const QString &device, const QString &section, const QString &name,
                  const QString &description, const QString &cc, const QString &usage)
{
    // Columns not set here stay empty but still get their commas, since the reader refuses a row
    // whose field count differs from the header.
    std::array<QString, kColumns> fields;
    fields[Manufacturer] = manufacturer;
    fields[Device] = device;
    fields[Section] = section;
    fields[Name] = name;
    fields[Description] = description;
    fields[CcMsb] = cc;
    fields[Usage] = usage;
    QByteArray row;
    for (int i = 0; i < kColumns; ++i) {
        if (i)
            row += ',';
        row += csvField(fields[i]);
    }
    return row + '\n';
}

QByteArray headerRow() { return kGearCsvColumns.join(QLatin1Char(',')).toUtf8() + '\n'; }

} // namespace

namespace {

// Digits at `at`, skipping spaces before them; -1 when there are none or
// they do not fit an int.
int readNumber(QStringView text, qsizetype &at)
{
    // Moves `at` past the digits so the caller can go on from there.
    while (at < text.size() && text[at].isSpace())
        ++at;
    const qsizetype start = at;
    while (at < text.size() && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9'))
        ++at;
    // Nine digits are at most 999999999, which fits an int, so the conversion below cannot
    // overflow.
    if (at == start || at - start > 9)
        return -1;
    return text.mid(start, at - start).toInt();
}

} // namespace

std::vector<GearValueLabel> parseUsage(const QString &usage)
{
    std::vector<GearValueLabel> labels;
    for (QStringView raw : QStringView(usage).split(QLatin1Char(';'))) {
        // Only the first colon separates values from label, so "3: Time: 1/4" keeps "Time: 1/4" as
        // its label.
        const qsizetype colon = raw.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString label = raw.mid(colon + 1).toString().simplified();
        const QStringView values = raw.left(colon).trimmed();
        // "N", "a-b" or "a~b", spaces allowed around the dash or tilde.
        GearValueLabel l;
        qsizetype at = 0;
        // With "64-127", from becomes 64 and `at` stops on the dash; the range branch then sets to
        // as 127 and `at` reaches the end. A single number leaves both ends equal.
        l.from = readNumber(values, at);
        l.to = l.from;
        while (at < values.size() && values[at].isSpace())
            ++at;
        if (at < values.size() && (values[at] == QLatin1Char('-') || values[at] == QLatin1Char('~'))) {
            l.continuous = values[at] == QLatin1Char('~');
            ++at;
            l.to = readNumber(values, at);
            if (l.to < 0)
                continue;
        }
        // Requiring `at` to be at the end drops parts with something left over, such as "1-2-3".
        // Reversed ranges like "9-4" are dropped too.
        if (label.isEmpty() || l.from < 0 || at != values.size() || l.from > l.to)
            continue;
        l.label = label;
        labels.push_back(l);
    }
    return labels;
}

QString usageText(const std::vector<GearValueLabel> &labels)
{
    QStringList parts;
    for (const GearValueLabel &l : labels) {
        // A continuous label keeps its tilde even when both ends are equal, because "5" alone
        // would read back as not continuous.
        const QString values = l.from == l.to && !l.continuous
            ? QString::number(l.from)
            : QStringLiteral("%1%2%3").arg(l.from).arg(l.continuous ? QLatin1Char('~') : QLatin1Char('-')).arg(l.to);
        parts << values + QStringLiteral(": ") + l.label;
    }
    return parts.join(QStringLiteral("; "));
}

GearCsvResult readGearCsv(const QByteArray &bytes, const QString &fileName)
{
    // Goes by the name before looking at the content, so such a file is skipped and not refused,
    // whatever its bytes.
    if (fileName.endsWith(QStringLiteral(".triggers.csv"), Qt::CaseInsensitive)) {
        GearCsvResult r;
        r.status = GearCsvResult::Skipped;
        r.message = QStringLiteral("%1: drum-note triggers, skipped (they name notes, not CCs)").arg(fileName);
        return r;
    }
    // Checked before any decoding, because QString::fromUtf8 would quietly put replacement
    // characters where the bad bytes were.
    if (const qsizetype bad = firstInvalidUtf8(bytes); bad >= 0)
        return refused(fileName, lineAt(bytes, bad), QStringLiteral("bytes that are not UTF-8 text"));
    // With the mark left in place the first field would not be empty when a quote follows, and
    // splitRecords would not see that quote as an opening one.
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    std::vector<Record> records;
    int openQuote = 0;
    if (!splitRecords(bytes, start, records, &openQuote))
        return refused(fileName, openQuote, QStringLiteral("a quoted field is never closed"));
    if (records.empty())
        return refused(fileName, 1, QStringLiteral("empty, not a device file"));
    const Record &header = records.front();
    // Has to come before the column comparison, which would refuse the file.
    if (isTriggersHeader(header.fields)) {
        GearCsvResult r;
        r.status = GearCsvResult::Skipped;
        r.message = QStringLiteral("%1: drum-note triggers, skipped (they name notes, not CCs)").arg(fileName);
        return r;
    }
    QStringList columns;
    for (const QByteArray &f : header.fields)
        columns << text(f).toLower();
    // Files of the database's first years lack the two default columns; the
    // columns the names come from stand where they stand in today's files.
    QStringList earlier = kGearCsvColumns;
    // Leaves 16 columns, so usage is at 15 there and at 17 in the full layout.
    earlier.removeAll(QStringLiteral("cc_default_value"));
    earlier.removeAll(QStringLiteral("nrpn_default_value"));
    if (columns != kGearCsvColumns && columns != earlier)
        return refused(fileName, header.line,
                       QStringLiteral("not the header of a device file (%1 columns from manufacturer to usage)")
                           .arg(kColumns));
    const qsizetype fieldCount = columns.size();
    const qsizetype usageColumn = fieldCount - 1;

    GearCsvResult result;
    GearDevice &device = result.device;
    // Lives for one file: rows of the same CC are merged within it.
    std::array<int, 128> index;
    index.fill(-1);
    bool first = true;
    bool ownNames = false;
    for (size_t r = 1; r < records.size(); ++r) {
        const Record &row = records[r];
        if (allEmpty(row))
            continue;
        // A missing or extra comma would shift the fields after it into the wrong columns, so the
        // row is not guessed at.
        if (qsizetype(row.fields.size()) != fieldCount)
            return refused(fileName, row.line,
                           QStringLiteral("%1 fields where the header has %2").arg(row.fields.size()).arg(fieldCount));
        const QString manufacturer = text(row.fields[Manufacturer]);
        const QString deviceName = text(row.fields[Device]);
        // Only this row names the device. In a device file, the manufacturer and device of later
        // rows are not compared with it.
        if (first) {
            if (manufacturer.isEmpty() && deviceName.isEmpty())
                return refused(fileName, row.line, QStringLiteral("no manufacturer or device name"));
            device.manufacturer = manufacturer;
            device.name = deviceName;
            ownNames = manufacturer == kOwnNamesManufacturer;
            first = false;
        }
        const QString section = text(row.fields[Section]);
        const QString name = text(row.fields[Name]);
        const QString ccText = text(row.fields[CcMsb]);
        std::optional<int> cc;
        // An empty CC number is normal, for NRPN rows and program lists; one that is present but
        // unusable refuses the file.
        if (!ccText.isEmpty()) {
            cc = midiNumber(ccText);
            if (!cc)
                return refused(fileName, row.line, QStringLiteral("CC number \"%1\" is not 0 to 127").arg(ccText));
        }
        std::vector<GearValueLabel> values = parseUsage(decoded(row.fields[usageColumn]));
        if (ownNames) {
            // Read again on each row, since one file of own names may cover several channels.
            const int channel = ownNamesChannel(deviceName);
            if (!channel)
                return refused(fileName, row.line,
                               QStringLiteral("own names go on \"Channel 1\" to \"Channel 16\", not \"%1\"")
                                   .arg(deviceName));
            if (cc && !name.isEmpty()) {
                result.ownNames.push_back({channel, GearKind::CC, *cc, name});
            } else if (!cc && section.compare(kProgramSection, Qt::CaseInsensitive) == 0 && !name.isEmpty()) {
                // The first single number up to 127 is the program, as in "5: Lead". The name is
                // taken from the name column, because ownNamesCsv may have altered the label.
                for (const GearValueLabel &v : values)
                    if (v.from == v.to && v.from <= 127) {
                        result.ownNames.push_back({channel, GearKind::PC, v.from, name});
                        break;
                    }
            }
            continue;
        }
        if (cc) {
            // The description is only trimmed, not simplified, so line breaks inside it survive.
            addControl(device, index, *cc, section, name, decoded(row.fields[Description]).trimmed(), std::move(values));
        } else if (section.compare(kProgramSection, Qt::CaseInsensitive) == 0) {
            // A continuous range describes a sweep and not programs, so it is left out. A row with
            // neither a CC nor this section adds nothing.
            for (GearValueLabel &v : values)
                if (!v.continuous)
                    device.programs.push_back(std::move(v));
        }
    }
    // Still set when every row after the header was empty or there was none.
    if (first)
        return refused(fileName, records.back().line + 1, QStringLiteral("no rows after the header"));
    result.status = GearCsvResult::Read;
    // The first row filled in the manufacturer and name; clearing them keeps the importer from
    // taking the file for a device.
    if (ownNames)
        result.device = GearDevice();
    return result;
}

QByteArray deviceCsv(const GearDevice &device)
{
    // Controls merged from several rows are written as one, with the joined name and all their
    // labels.
    QByteArray out = headerRow();
    for (const GearControl &c : device.controls)
        out += csvRow(device.manufacturer, device.name, c.section, c.name, c.description, QString::number(c.cc),
                      usageText(c.values));
    // All programs share one row. Its empty CC column is what sends the reader to the program
    // branch.
    if (!device.programs.empty())
        out += csvRow(device.manufacturer, device.name, kProgramSection, kProgramSection, QString(), QString(),
                      usageText(device.programs));
    // A device that names nothing (NRPN rows only) still has its row.
    if (device.controls.empty() && device.programs.empty())
        out += csvRow(device.manufacturer, device.name, QString(), QString(), QString(), QString(), QString());
    return out;
}

QByteArray ownNamesCsv(const GearLibrary &library)
{
    QByteArray out = headerRow();
    for (const GearOwnName &n : library.ownNames()) {
        const QString device = QStringLiteral("Channel %1").arg(n.channel);
        // The reader recognises a CC name by its number, not by this section text.
        if (n.kind == GearKind::CC) {
            out += csvRow(kOwnNamesManufacturer, device, QStringLiteral("Control Change"), n.text, QString(),
                          QString::number(n.number), QString());
        } else {
            QString label = n.text;
            // A semicolon would split the usage field on reading. The name column keeps the text
            // unchanged.
            label.replace(QLatin1Char(';'), QLatin1Char(','));
            out += csvRow(kOwnNamesManufacturer, device, kProgramSection, n.text, QString(), QString(),
                          QStringLiteral("%1: %2").arg(n.number).arg(label));
        }
    }
    return out;
}

} // namespace bq
