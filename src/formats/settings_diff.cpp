/*
 * Compares two models by passing each through storedForm, which encodes it into a made-up hex
 * image and decodes it again, so a difference has to survive a save to show up. The decoded models
 * are then walked side by side, from buttons and pages to Pedrin entries and options, and what is
 * unequal adds a line of text. The wording comes from settings_words, so lists and diffs read
 * alike. A second path works on raw images: it skips the bytes the encoder writes, found by
 * encoding over two different fills, and reports the others as hex.
 */
#include "settings_diff.h"
#include "gear/command_gear_words.h"
#include "image/hex_codec.h"
#include "mapping/settings_map.h"
#include "settings_words.h"

#include <QRegularExpression>

namespace bq {

namespace {

const QString kArrow = QStringLiteral(" → ");

// An image of the shape the map needs, every data byte `fill`.
HexImage scratchImage(const char *fill)
{
    HexImage image;
    for (int n = 0; n < MIN_RECORDS; ++n) {
        // An Intel HEX record: colon, byte count, four-digit address, type 00, data, checksum. The
        // count 20 is hex for 32, so it fits only while RECORD_BYTES is 32; record 3 then has
        // address 96, written 0060.
        std::string line = ":20" + std::string(QStringLiteral("%1").arg(n * RECORD_BYTES, 4, 16, QLatin1Char('0')).toUpper().toStdString()) + "00";
        for (int b = 0; b < RECORD_BYTES; ++b)
            line += fill;
        image.newLines.push_back(line + "00\n");
    }
    // This byte gets the same text whatever the fill, so writtenBytes finds it equal in both
    // images and counts it as written.
    change_value_to_int(image.newLines[MARKER_RECORD], bytePos(22), bytePos(22) + 2, "11");
    return image;
}

// Per record and data byte, whether the encoder writes it: encoding the same
// model over two images of different fill leaves exactly those bytes equal.
const std::vector<std::vector<bool>> &writtenBytes()
{
    // Built on the first call and kept. 00 and FF differ in every bit, so a byte the encoder set
    // only in part would still come out unequal and count as not written.
    static const std::vector<std::vector<bool>> mask = [] {
        HexImage low = scratchImage("00");
        HexImage high = scratchImage("FF");
        const Model model;
        updatedata(low, model);
        updatedata(high, model);
        std::vector<std::vector<bool>> m(MIN_RECORDS, std::vector<bool>(RECORD_BYTES));
        for (int n = 0; n < MIN_RECORDS; ++n)
            for (int b = 0; b < RECORD_BYTES; ++b)
                m[n][b] = get_translation_hex(low.newLines[n], bytePos(b), bytePos(b) + 2)
                    == get_translation_hex(high.newLines[n], bytePos(b), bytePos(b) + 2);
        return m;
    }();
    return mask;
}

QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// `where` goes in front as it is, so callers end it with the space or colon they need.
void changed(QStringList &out, const QString &where, const QString &before, const QString &after)
{
    if (before != after)
        out << where + before + kArrow + after;
}

QString partText(const CommandPart &p)
{
    return p.caption.isEmpty() ? QString::number(p.value) : QStringLiteral("%1 %2").arg(p.caption).arg(p.value);
}

// "CC On/Off cc 20 → cc 21" when only numbers of the same command changed.
QString commandChange(const Cmd &before, const Cmd &after)
{
    // Both callers come here only with unequal commands, so equal words mean that the change sits
    // in a number the words leave out. A TYPE_PAGE_NUMBER command with cc 3 whose ch goes from 1
    // to 2 ends in "numbers (3, 1) → (3, 2)".
    const CommandWords a = commandWords(before);
    const CommandWords b = commandWords(after);
    if (a.toString() == b.toString())
        // Numbers the command does not use still travel with the slot.
        return QStringLiteral("%1, numbers (%2, %3)%4(%5, %6)")
            .arg(a.toString())
            .arg(before.cc)
            .arg(before.ch)
            .arg(kArrow)
            .arg(after.cc)
            .arg(after.ch);
    // The short form needs the same parts in the same places on both sides. Another type, or a
    // code whose numbers have no caption, is written out in full twice.
    if (before.type != after.type || a.bracketed || a.parts.size() != b.parts.size())
        return a.toString() + kArrow + b.toString();
    // cc 20 ch 1 against cc 21 ch 1 gives "cc 20 → cc 21"; if ch becomes 2 as well, it is "cc 20
    // ch 1 → cc 21 ch 2".
    QStringList was, now;
    for (size_t i = 0; i < a.parts.size(); ++i)
        if (!(a.parts[i] == b.parts[i])) {
            was << partText(a.parts[i]);
            now << partText(b.parts[i]);
        }
    // The words differ outside the numbers (a colour command's colour).
    if (was.isEmpty())
        return a.toString() + kArrow + b.toString();
    return a.text + QLatin1Char(' ') + was.join(QLatin1Char(' ')) + kArrow + now.join(QLatin1Char(' '));
}

// " — Drive → Delay", " — Drive" when both name the same, "" when neither names.
QString namesChange(const Cmd &before, const Settings &beforeSettings, const Cmd &after, const Settings &afterSettings,
                    const GearLibrary *gear, bool pedrin)
{
    if (!gear)
        return {};
    // Each command is named with the settings of its own model, because the names can depend on
    // those as well as on the command.
    const QString a = commandGearWords(before, beforeSettings, *gear, pedrin).toString();
    const QString b = commandGearWords(after, afterSettings, *gear, pedrin).toString();
    if (a == b)
        return a.isEmpty() ? QString() : kGearSeparator + a;
    const QString unnamed = QStringLiteral("unnamed");
    return kGearSeparator + (a.isEmpty() ? unnamed : a) + kArrow + (b.isEmpty() ? unnamed : b);
}

// Expects models in stored form, as settingsDifferences passes them. The group gets no label,
// since groupWords already says "group 2" or "no group".
void buttonDifferences(QStringList &out, const Model &a, const Model &b, int n, const GearLibrary *gear)
{
    const IA &x = a.ias[n];
    const IA &y = b.ias[n];
    const QString where = buttonPlace(n) + QStringLiteral(": ");
    changed(out, where + QStringLiteral("name "), quoted(x.name), quoted(y.name));
    changed(out, where + QStringLiteral("LED "), colourName(x.color), colourName(y.color));
    changed(out, where, groupWords(x.group), groupWords(y.group));
    changed(out, where + QStringLiteral("steps "), onOff(x.steps), onOff(y.steps));
    for (int j = 0; j < SLOTS; ++j)
        if (!(x.cmd[j] == y.cmd[j]))
            out << where + QStringLiteral("command %1 ").arg(j + 1) + commandChange(x.cmd[j], y.cmd[j])
                    + namesChange(x.cmd[j], a.settings, y.cmd[j], b.settings, gear, false);
}

} // namespace

Model storedForm(const Model &model)
{
    // Built once and copied for each call. Every model is laid over the same fill, so a byte the
    // encoder does not write reads back alike on both sides of a diff and adds no line.
    static const HexImage blank = scratchImage("20");
    HexImage image = blank;
    updatedata(image, model);
    Model stored;
    loaddata(image, stored);
    return stored;
}

QStringList settingsDifferences(const Model &beforeModel, const Model &afterModel, const GearLibrary *gear)
{
    const Model a = storedForm(beforeModel);
    const Model b = storedForm(afterModel);
    QStringList out;
    for (int n = 0; n < MAX2; ++n)
        buttonDifferences(out, a, b, n, gear);
    for (int p = 0; p < PAGES; ++p) {
        const QString where = QStringLiteral("Page %1: ").arg(p + 1);
        changed(out, where + QStringLiteral("name "), quoted(a.pages[p].name), quoted(b.pages[p].name));
        changed(out, where + QStringLiteral("LED "), colourName(a.pages[p].color), colourName(b.pages[p].color));
    }
    // The Pedrin entries follow the buttons in `ias`, from MAX2 on. Only their name and first
    // command are compared.
    for (int k = 0; k < PEDRIN_ACTIONS; ++k) {
        const IA &x = a.ias[MAX2 + k];
        const IA &y = b.ias[MAX2 + k];
        const QString where = QStringLiteral("Pedrin %1: ").arg(QLatin1String(kPedrinActionNames[k]));
        changed(out, where + QStringLiteral("name "), quoted(x.name), quoted(y.name));
        if (!(x.cmd[0] == y.cmd[0]))
            out << where + QStringLiteral("command ") + commandChange(x.cmd[0], y.cmd[0])
                    + namesChange(x.cmd[0], a.settings, y.cmd[0], b.settings, gear, true);
    }
    for (const OptionField &f : optionFields())
        changed(out, QStringLiteral("%1: %2 ").arg(QLatin1String(f.section), QLatin1String(f.label)),
                optionValueWords(f, a.settings), optionValueWords(f, b.settings));
    return out;
}

QStringList unnamedByteDifferences(const HexImage &a, const HexImage &b)
{
    static const QRegularExpression space(QStringLiteral("\\s"));
    QStringList out;
    const size_t common = std::min(a.newLines.size(), b.newLines.size());
    for (size_t n = 0; n < common; ++n) {
        const std::string &x = a.newLines[n];
        const std::string &y = b.newLines[n];
        const bool mapped = n < static_cast<size_t>(MIN_RECORDS);
        // Line ends, spaces and letter case are evened out first, so 0a and 0A count as the same
        // byte.
        const QString bareX = QString::fromStdString(x).remove(space).toUpper();
        const QString bareY = QString::fromStdString(y).remove(space).toUpper();
        // Header and length differ only past the mapped records; the checksum is no setting.
        if (bareX.size() != bareY.size() || bareX.left(9) != bareY.left(9)) {
            // With another address or length the bytes no longer line up, so the record is
            // reported once as a whole.
            out << QStringLiteral("record %1 differs").arg(n);
            continue;
        }
        // Nine characters are colon, count, address and type, and two are the checksum: a 32-byte
        // record has 75, and (75 - 11) / 2 = 32. For a blank line the result is negative and the
        // loop does not run.
        const int bytes = (bareX.size() - 11) / 2;
        for (int byte = 0; byte < bytes; ++byte) {
            // The range checks come first because the mask covers only MIN_RECORDS records of
            // RECORD_BYTES bytes; beyond them every byte is compared.
            if (mapped && byte < RECORD_BYTES && writtenBytes()[n][byte])
                continue;
            const QString vx = bareX.mid(bytePos(byte), 2);
            const QString vy = bareY.mid(bytePos(byte), 2);
            if (vx != vy)
                out << QStringLiteral("record %1 byte %2: %3%4%5").arg(n).arg(byte).arg(vx, kArrow, vy);
        }
    }
    // With equal sizes the choice has no effect, as `common` is then the full size and the loop
    // does not run.
    const HexImage &longer = a.newLines.size() > b.newLines.size() ? a : b;
    for (size_t n = common; n < longer.newLines.size(); ++n)
        out << QStringLiteral("record %1 only in %2").arg(n).arg(&longer == &a ? QStringLiteral("the first file")
                                                                               : QStringLiteral("the second file"));
    return out;
}

} // namespace bq
