// Where each setting lies in the image: decoding, encoding, the load-time
// corrections, refused images, and that a load and a save carry every byte
// the map does not name.
#include "mapping/settings_map.h"
#include "image_fixture.h"
#include "model/catalogue.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <utility>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace bq;

namespace {

// One data byte of the image: record counts lines from 0, byte counts within the record's data.
// The tables use it both for what is stored before a load and for what is expected after a save.
struct Poke {
    int record;
    int byte;
    int value;
};
using Pokes = QList<Poke>;

// A model field, named by its key in modelFields(), and the value expected in it after a load.
struct Expect {
    const char *field;
    int value;
};
using Expects = QList<Expect>;

// Turns one record (without line end) of a file into the text that stands for it.
using Reshape = std::string (*)(const std::string &bare, int index);

// Model fields by the names the tables below use.
using FieldRef = int &(*)(Model &);
const QHash<QString, FieldRef> &modelFields()
{
    // Built once, on first use. The lambdas capture nothing, so they convert to plain function
    // pointers, and they return references, so the same entry serves to read a field and to set
    // it. Pedrin actions start at ias[36], right after the buttons.
    static const QHash<QString, FieldRef> fields = {
        {"page 2 colour", [](Model &m) -> int & { return m.pages[2].color; }},
        {"Pedrin 0 type", [](Model &m) -> int & { return m.ias[36].cmd[0].type; }},
        {"Pedrin 1 type", [](Model &m) -> int & { return m.ias[37].cmd[0].type; }},
        {"Pedrin 3 type", [](Model &m) -> int & { return m.ias[39].cmd[0].type; }},
        {"Pedrin 3 cc", [](Model &m) -> int & { return m.ias[39].cmd[0].cc; }},
        {"button 0 type", [](Model &m) -> int & { return m.ias[0].cmd[0].type; }},
        {"button 3 slot 2 cc", [](Model &m) -> int & { return m.ias[3].cmd[2].cc; }},
        {"button 35 slot 5 ch", [](Model &m) -> int & { return m.ias[35].cmd[5].ch; }},
        {"exp min", [](Model &m) -> int & { return m.settings.var_exp1_min_cc; }},
        {"exp max", [](Model &m) -> int & { return m.settings.var_exp1_max_cc; }},
        {"auto-on", [](Model &m) -> int & { return m.settings.var_exp1_auto_onoff; }},
        {"auto-on cc", [](Model &m) -> int & { return m.settings.var_auto1_cc; }},
        {"midi channel", [](Model &m) -> int & { return m.settings.var_global_midi_channel; }},
        {"cc start value", [](Model &m) -> int & { return m.settings.var_global_cc_start_value; }},
        {"calibration max", [](Model &m) -> int & { return m.settings.var_global_exp1_max; }},
    };
    return fields;
}

// Takes the model by copy because the accessors need one they may change. An unknown name gives
// -999, which no stored byte can equal, so a misspelt row fails instead of passing.
int valueOf(Model model, const char *field)
{
    const FieldRef ref = modelFields().value(QLatin1String(field));
    return ref ? ref(model) : -999;
}

// Button, Pedrin and page names by the names the tables below use.
QString &nameOf(Model &model, const QString &entry)
{
    // The number after the blank is the index: "button 17" gives 17.
    const int index = entry.section(' ', 1).toInt();
    if (entry.startsWith("page"))
        return model.pages[index].name;
    // "Pedrin 1" is ias[MAX2 + 1], behind the buttons.
    return model.ias[entry.startsWith("Pedrin") ? MAX2 + index : index].name;
}

// The editor's load and save, through real files in a private folder.
class Editor {
public:
    // Keeps the bytes the map does not name between load and save. A test changes the model in
    // between, and save() merges the two.
    HexImage image;
    Model model;

    DecodeResult load(const QByteArray &fileText)
    {
        // A new name for each load, so a second load never reads or overwrites the file of the
        // first.
        const QString path = dir_.filePath(QStringLiteral("in%1.hex").arg(loads_++));
        fixture::writeFile(path, fileText);
        return loadImageFile(path, image, model);
    }
    DecodeResult load(const HexImage &file) { return load(fixture::joined(file.newLines)); }

    // What a save puts into the file, read back as lines.
    HexImage save()
    {
        // Has to come before the write: it puts the model's values into the image lines, and
        // without it the file would hold the image without the test's edits.
        updatedata(image, model);
        const QString path = dir_.filePath(QStringLiteral("out.hex"));
        HexImage saved;
        // If the write fails, the returned image has no lines.
        if (image.write_hex_with_checksums(path).ok)
            saved.newLines = fixture::splitLines(fixture::readFile(path));
        return saved;
    }
    QString folder() const { return dir_.path(); }

private:
    // Deletes the folder and the files in it when the Editor goes out of scope.
    QTemporaryDir dir_;
    int loads_ = 0;
};

// Joins the message texts into one string, for comparing and for showing when a check fails. It is
// empty when the load had nothing to say.
QString messagesText(const DecodeResult &result)
{
    QStringList texts;
    for (const Message &m : result.messages)
        texts << m.text;
    return texts.join(" | ");
}

// Takes the marker as two text digits and not as a number, since it is the digits that the load
// judges and quotes. The checksum is then put right, so the marker is the only thing unusual about
// the line.
void setMarker(HexImage &image, const std::string &digits)
{
    std::string &line = image.newLines[fixture::kMarkerRecord];
    // Nine characters precede the data: the colon, two for the byte count, four for the address
    // and two for the type. Each byte then takes two digits.
    line.replace(9 + 2 * fixture::kMarkerByte, 2, digits);
    fixture::fixChecksum(line);
}

// A value for a named byte that decodes and encodes back to itself.
int stableNamedValue(QRandomGenerator &rng, int record, int byte, int expMin)
{
    const auto printable = [&] { return static_cast<int>(rng.bounded(0x21, 0x7F)); }; // no blank: trimming would move it
    // The flags byte: bit 1 for steps, one of five patterns in bits 2 to 4 for the group, and bits
    // 5 to 7 for the colour. Bit 0 and the other group patterns are left out, because a save would
    // clear them.
    if (record < 36 && byte == 18)
        return (rng.bounded(2) ? 0x02 : 0) | std::array<int, 5>{0x00, 0x10, 0x08, 0x18, 0x04}[rng.bounded(5)]
             | static_cast<int>(rng.bounded(8)) << 5;
    // Button names. This test and the one above come first because records 27 to 35 hold both
    // button data and Pedrin types.
    if (record < 36 && byte >= 24)
        return printable();
    // Record 77 holds the Pedrin names; in the page records the name takes bytes 0 to 11.
    if (record == 77 || (record >= 78 && byte < 12))
        return printable();
    // The page colour; 8 and above would be turned into 0 on load.
    if (record >= 78)
        return rng.bounded(8);
    // Records 27, 30, 33 and 36 hold the Pedrin types, where anything above TYPE_MAX would be
    // turned into 0.
    if (record >= 27 && record <= 38 && (record - 27) % 3 == 0)
        return rng.bounded(TYPE_MAX + 1);
    // Minimum and maximum are drawn in separate calls, so the caller picks the minimum once and
    // passes it to both.
    if (record == 39)
        return expMin;
    // From the minimum up to 127, and at least 1: a maximum of 0, or one below the minimum, would
    // be corrected on load and not come back.
    if (record == 40)
        return rng.bounded(std::max(expMin, 1), 128);
    return rng.bounded(256);
}

// An image with random content everywhere: random bytes in every unnamed
// byte (hex digits in either case), stable values in the named ones, a
// random two-digit marker other than 12, extra records of other shapes
// after the settings, wrong checksums and mixed line ends.
HexImage randomImage(quint32 seed)
{
    // A fixed seed gives the same image each time, so a failing row can be repeated.
    QRandomGenerator rng(seed);
    const std::set<std::pair<int, int>> named = fixture::namedBytes();
    const int expMin = rng.bounded(128);
    // Between 84 and 133 records. The first 84 hold the settings; those after them have no named
    // bytes and must simply be carried along.
    const int records = 84 + rng.bounded(50);
    HexImage image;
    for (int r = 0; r < records; ++r) {
        std::string line = fixture::record(r * 32, std::vector<int>(32, 0));
        for (int b = 0; b < 32; ++b) {
            const bool isNamed = r < 84 && named.count({r, b});
            std::string digits = fixture::hex2(isNamed ? stableNamedValue(rng, r, b, expMin) : rng.bounded(256));
            // Only unnamed bytes get lower-case digits. They have to come back in the case they
            // had, while a save writes the named ones afresh in upper case.
            if (!isNamed && rng.bounded(2))
                for (char &c : digits)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            line.replace(9 + 2 * b, 2, digits);
        }
        image.newLines.push_back(line);
    }
    std::string marker;
    // Draws two decimal digits until they are not 12, the marker of the other model, which the
    // load refuses.
    do
        marker = std::to_string(rng.bounded(10)) + std::to_string(rng.bounded(10));
    while (marker == "12");
    image.newLines[fixture::kMarkerRecord].replace(9 + 2 * fixture::kMarkerByte, 2, marker);
    // Behind the settings, other record types, lengths and addresses are accepted. These two and
    // the end-of-file record must survive the save as they are.
    image.newLines.push_back(fixture::record(0x2000, {1, 2, 3}, 4));
    image.newLines.push_back(fixture::record(0, {0xde, 0xad}, 3));
    image.newLines.push_back(fixture::eofRecord());
    // The checksum digits are random, so the load must not depend on them and the save has to
    // compute them again. The line ends vary too, while a save writes plain line feeds.
    for (std::string &line : image.newLines) {
        const std::string body = fixture::bare(line);
        const std::string checksum = fixture::hex2(rng.bounded(256));
        line = body.substr(0, body.size() - 2) + checksum + (rng.bounded(2) ? "\r\n" : "\n");
    }
    return image;
}

} // namespace

// QTest columns and QFETCH pass values through Qt's meta-type system, which has to know these
// types. The macro specialises a Qt template and therefore stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Pokes)
Q_DECLARE_METATYPE(Expects)
Q_DECLARE_METATYPE(Reshape)

class TestSettingsMap : public QObject {
    Q_OBJECT
private slots:
    void flagsDecode_data();
    void flagsDecode();
    void flagsEncode_data();
    void flagsEncode();
    void storedNames_data();
    void storedNames();
    void editedNames_data();
    void editedNames();
    void corrections_data();
    void corrections();
    void encoderClamps_data();
    void encoderClamps();
    void markers_data();
    void markers();
    void acceptedShapes_data();
    void acceptedShapes();
    void refusals_data();
    void refusals();
    void blanksBeforeColonRefused();
    void randomImagesRoundTrip_data();
    void randomImagesRoundTrip();
    void templateImage();
};

void TestSettingsMap::flagsDecode_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("steps");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("colour");
    QTest::addColumn<int>("written");
    // 0xC2 is 1100 0010. Bit 1 is steps; the colour bits count from the top, bit 7 as 1, bit 6 as
    // 2 and bit 5 as 4, so bits 7 and 6 give 1 + 2 = 3.
    QTest::newRow("0xC2: steps, blue") << 0xC2 << true << 0 << 3 << 0xC2;
    // 0x14 is the pattern of group 1 (0x10) together with that of group 4 (0x04). The combination
    // stands for no group, so it reads as 0 and the save clears both bits.
    QTest::newRow("0x14: group bits of no listed pattern") << 0x14 << false << 0 << 0 << 0x00;
    QTest::newRow("0x1C: all group bits") << 0x1C << false << 0 << 0 << 0x00;
    QTest::newRow("0x01: bit 0 ignored, written 0") << 0x01 << false << 0 << 0 << 0x00;
    QTest::newRow("0x10: group 1") << 0x10 << false << 1 << 0 << 0x10;
    QTest::newRow("0x18: group 3") << 0x18 << false << 3 << 0 << 0x18;
    QTest::newRow("0x04: group 4") << 0x04 << false << 4 << 0 << 0x04;
    QTest::newRow("0x20: purple") << 0x20 << false << 0 << 4 << 0x20;
    // The three colour bits give 1 + 2 + 4 = 7 and steps is on, but all group bits together mean
    // no group. Written back, that is 0xE0 + 0x02 = 0xE2, with bit 0 dropped.
    QTest::newRow("0xFF: steps, white, no group") << 0xFF << true << 0 << 7 << 0xE2;
}

void TestSettingsMap::flagsDecode()
{
    QFETCH(int, stored);
    QFETCH(bool, steps);
    QFETCH(int, group);
    QFETCH(int, colour);
    QFETCH(int, written);
    HexImage file = fixture::blankImage();
    // The flags of button n are byte 18 of record n.
    fixture::setByte(file, 17, 18, stored);
    Editor editor;
    QVERIFY(editor.load(file).decoded);
    const IA &ia = editor.model.ias[17];
    QCOMPARE(ia.steps, steps);
    QCOMPARE(ia.group, group);
    QCOMPARE(ia.color, colour);
    // Nothing was edited, so the written byte shows what a plain load and save make of the stored
    // one.
    QCOMPARE(fixture::byteAt(editor.save(), 17, 18), written);
}

void TestSettingsMap::flagsEncode_data()
{
    QTest::addColumn<bool>("steps");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("colour");
    QTest::addColumn<int>("written");
    // Yellow is 5 = 1 + 4, so bits 7 and 5: 0xA0. Group 2 adds 0x08 and steps 0x02, together 0xAA.
    QTest::newRow("steps, group 2, yellow") << true << 2 << 5 << 0xAA;
    QTest::newRow("group 4, white") << false << 4 << 7 << 0xE4;
    // Green is 1, so bit 7 alone: 0x80, plus 0x10 for group 1.
    QTest::newRow("group 1, green") << false << 1 << 1 << 0x90;
    QTest::newRow("turquoise alone") << false << 0 << 6 << 0x60;
    QTest::newRow("nothing set") << false << 0 << 0 << 0x00;
}

void TestSettingsMap::flagsEncode()
{
    QFETCH(bool, steps);
    QFETCH(int, group);
    QFETCH(int, colour);
    QFETCH(int, written);
    HexImage file = fixture::blankImage();
    // With every bit set beforehand, a bit the encoder fails to clear shows in the result, most
    // plainly in the row that expects 0x00.
    fixture::setByte(file, 9, 18, 0xFF); // what the entry held before the edit
    Editor editor;
    QVERIFY(editor.load(file).decoded);
    IA &ia = editor.model.ias[9];
    ia.steps = steps;
    ia.group = group;
    ia.color = colour;
    QCOMPARE(fixture::byteAt(editor.save(), 9, 18), written);
}

void TestSettingsMap::storedNames_data()
{
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("firstByte");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("decoded");
    QTest::addColumn<QByteArray>("saved"); // the same bytes after a save
    QTest::newRow("button AB and six blanks") << 5 << 24 << QByteArray("AB      ") << "button 5" << "AB"
                                              << QByteArray("AB      ");
    // A button name is the four bytes 24 to 27; what follows in the record is neither read nor
    // written.
    QTest::newRow("button bytes 28-31 untouched") << 5 << 24 << QByteArray("AB  WXYZ") << "button 5" << "AB"
                                                  << QByteArray("AB  WXYZ");
    QTest::newRow("button name of eight keeps four") << 0 << 24 << QByteArray("ABCDEFGH") << "button 0" << "ABCD"
                                                     << QByteArray("ABCDEFGH");
    // The four name bytes are two blanks and AB. The blanks are trimmed on load, so the save moves
    // the name to the front and pads it behind.
    QTest::newRow("button name after blanks, erased tail kept")
        << 35 << 24 << QByteArray("  AB\xFF\xFF\xFF\xFF") << "button 35" << "AB" << QByteArray("AB  \xFF\xFF\xFF\xFF");
    // Byte 0xFF is not printable and reads as '?'. The save then writes real question marks into
    // the four name bytes, while the erased bytes behind them stay 0xFF.
    QTest::newRow("erased button name reads as ?") << 1 << 24 << QByteArray(8, '\xFF') << "button 1" << "????"
                                                   << QByteArray("????\xFF\xFF\xFF\xFF");
    // Record 77 holds the Pedrin names side by side, eight bytes each, so byte 8 starts name 1 and
    // byte 24 name 3.
    QTest::newRow("Pedrin name of eight survives") << 77 << 8 << QByteArray("LONGNAME") << "Pedrin 1" << "LONGNAME"
                                                   << QByteArray("LONGNAME");
    QTest::newRow("Pedrin name trimmed") << 77 << 24 << QByteArray(" SC UP  ") << "Pedrin 3" << "SC UP"
                                         << QByteArray("SC UP   ");
    // Page n has its name in record 78 + n, bytes 0 to 11.
    QTest::newRow("page name of twelve") << 80 << 0 << QByteArray("ABCDEFGHIJKL") << "page 2" << "ABCDEFGHIJKL"
                                         << QByteArray("ABCDEFGHIJKL");
    QTest::newRow("page name between blanks") << 83 << 0 << QByteArray("   MID      ") << "page 5" << "MID"
                                              << QByteArray("MID         ");
    // White space is trimmed before unprintable bytes become '?'.
    QTest::newRow("button tab at the end trimmed") << 2 << 24 << QByteArray("AB\t WXYZ") << "button 2" << "AB"
                                                   << QByteArray("AB  WXYZ");
    QTest::newRow("Pedrin line feed at the end trimmed") << 77 << 16 << QByteArray("SC UP\n\r ") << "Pedrin 2"
                                                         << "SC UP" << QByteArray("SC UP   ");
    QTest::newRow("page tab before the name trimmed") << 81 << 0 << QByteArray("\tMID\t       ") << "page 3" << "MID"
                                                      << QByteArray("MID         ");
    // The literal is split after \x01 because a hex escape takes in as many hex digits as follow,
    // and the B would become part of it.
    QTest::newRow("control byte inside a name reads as ?") << 3 << 24 << QByteArray("A\x01" "B WXYZ") << "button 3"
                                                           << "A?B" << QByteArray("A?B WXYZ");
    // 0xA0 is the no-break space of Latin-1, which Qt's trimming would count as white space. The
    // name must keep it as an unprintable byte, read as '?'.
    QTest::newRow("byte 0xA0 at the end is no blank") << 82 << 0 << QByteArray("MID\xA0        ") << "page 4"
                                                      << "MID?" << QByteArray("MID?        ");
}

void TestSettingsMap::storedNames()
{
    QFETCH(int, record);
    QFETCH(int, firstByte);
    QFETCH(QByteArray, stored);
    QFETCH(QString, entry);
    QFETCH(QString, decoded);
    QFETCH(QByteArray, saved);
    HexImage file = fixture::blankImage();
    fixture::setBytes(file, record, firstByte, stored);
    Editor editor;
    QVERIFY(editor.load(file).decoded);
    QCOMPARE(nameOf(editor.model, entry), decoded);
    // Compares as many bytes as the row lists, so rows that run past the name also check its
    // neighbours.
    QCOMPARE(fixture::bytesAt(editor.save(), record, firstByte, saved.size()), saved);
}

void TestSettingsMap::editedNames_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("record");
    QTest::addColumn<QByteArray>("saved"); // from byte 0 of the record, neighbours included
    // The blank image has zeros in bytes 0 to 23, and the stars are the filler that the test puts
    // in before the load.
    QTest::newRow("button name cut to four, bytes 28-31 untouched")
        << "button 4" << "ABCDEFG" << 4 << QByteArray(24, '\0') + "ABCD****";
    QTest::newRow("short button name padded with blanks") << "button 4" << "A" << 4 << QByteArray(24, '\0') + "A   ****";
    // Two characters in five UTF-8 bytes: one '?' is written per character, not per byte.
    QTest::newRow("non-ASCII letters written as ?") << "button 4" << QString::fromUtf8("\xC3\xA9\xE2\x82\xAC") << 4
                                                    << QByteArray(24, '\0') + "??  ****";
    QTest::newRow("Pedrin name cut to eight, next name untouched")
        << "Pedrin 0" << "ABCDEFGHIJ" << 77 << QByteArray("ABCDEFGH") + QByteArray(24, '*');
    // Twelve name bytes, the colour in byte 12 and 19 stars make up the full 32 bytes of the
    // record.
    QTest::newRow("page name cut to twelve, colour and rest untouched")
        << "page 1" << "ABCDEFGHIJKLMNOP" << 79 << QByteArray("ABCDEFGHIJKL") + '\x03' + QByteArray(19, '*');
}

void TestSettingsMap::editedNames()
{
    QFETCH(QString, entry);
    QFETCH(QString, name);
    QFETCH(int, record);
    QFETCH(QByteArray, saved);
    HexImage file = fixture::blankImage();
    // Stars mark the surroundings of the name. In a button record only bytes 24 to 31 are filled,
    // since the bytes before them hold the button's commands and flags.
    fixture::setBytes(file, record, record < 36 ? 24 : 0, QByteArray(record < 36 ? 8 : 32, '*'));
    // The star filler in byte 12 is 42, no valid page colour, and would be turned into 0 on load.
    // A valid 3 put there afterwards can be followed through the save.
    if (record >= 78)
        fixture::setByte(file, record, 12, 3);
    Editor editor;
    QVERIFY(editor.load(file).decoded);
    // nameOf() returns a reference, so this sets the name in the model directly, without any limit
    // on its length; cutting and padding are left to the save.
    nameOf(editor.model, entry) = name;
    QCOMPARE(fixture::bytesAt(editor.save(), record, 0, saved.size()), saved);
}

void TestSettingsMap::corrections_data()
{
    QTest::addColumn<Pokes>("stored");
    QTest::addColumn<Expects>("decoded");
    QTest::addColumn<Pokes>("saved");
    QTest::newRow("page colour 9 becomes none") << Pokes{{80, 12, 9}} << Expects{{"page 2 colour", 0}}
                                                << Pokes{{80, 12, 0}};
    // 8 is the first value beyond the colours; 7 in the row below is the last one kept.
    QTest::newRow("page colour 8 becomes none") << Pokes{{80, 12, 8}} << Expects{{"page 2 colour", 0}}
                                                << Pokes{{80, 12, 0}};
    QTest::newRow("page colour 7 kept") << Pokes{{80, 12, 7}} << Expects{{"page 2 colour", 7}} << Pokes{{80, 12, 7}};
    QTest::newRow("Pedrin type 80 becomes none") << Pokes{{30, 22, 80}} << Expects{{"Pedrin 1 type", 0}}
                                                 << Pokes{{30, 22, 0}};
    // The type lies in record 36 and the cc in record 37, both in byte 22. Only the type is
    // corrected, and 74 is the first one above the limit.
    QTest::newRow("Pedrin type 74 becomes none, cc kept")
        << Pokes{{36, 22, 74}, {37, 22, 99}} << Expects{{"Pedrin 3 type", 0}, {"Pedrin 3 cc", 99}}
        << Pokes{{36, 22, 0}, {37, 22, 99}};
    QTest::newRow("Pedrin type 73 kept") << Pokes{{27, 22, 73}} << Expects{{"Pedrin 0 type", 73}}
                                         << Pokes{{27, 22, 73}};
    // The limit on types holds for the Pedrin actions only; a button keeps whatever byte is
    // stored.
    QTest::newRow("button type 200 kept") << Pokes{{0, 0, 200}} << Expects{{"button 0 type", 200}}
                                          << Pokes{{0, 0, 200}};
    // Both values are within 0 to 127 but in the wrong order, so neither is kept and the full
    // range takes their place.
    QTest::newRow("min 100 above max 50: 0 and 127")
        << Pokes{{39, 22, 100}, {40, 22, 50}} << Expects{{"exp min", 0}, {"exp max", 127}}
        << Pokes{{39, 22, 0}, {40, 22, 127}};
    QTest::newRow("max 0 becomes 127") << Pokes{{39, 22, 0}, {40, 22, 0}} << Expects{{"exp min", 0}, {"exp max", 127}}
                                       << Pokes{{40, 22, 127}};
    QTest::newRow("max 128 becomes 127") << Pokes{{39, 22, 5}, {40, 22, 128}}
                                         << Expects{{"exp min", 5}, {"exp max", 127}} << Pokes{{40, 22, 127}};
    QTest::newRow("min 200 becomes 0") << Pokes{{39, 22, 200}, {40, 22, 127}}
                                       << Expects{{"exp min", 0}, {"exp max", 127}} << Pokes{{39, 22, 0}};
    // The minimum is out of range and becomes 0 while the maximum of 100 stays. This tells the
    // correction of a single value from the reset of both, which would have given 127.
    QTest::newRow("min 128 becomes 0, max kept") << Pokes{{39, 22, 128}, {40, 22, 100}}
                                                 << Expects{{"exp min", 0}, {"exp max", 100}}
                                                 << Pokes{{39, 22, 0}, {40, 22, 100}};
    // The maximum is brought down to 127 without losing the minimum: 120 is not above 127, so it
    // stays.
    QTest::newRow("min 120, max 200: 120 and 127") << Pokes{{39, 22, 120}, {40, 22, 200}}
                                                   << Expects{{"exp min", 120}, {"exp max", 127}}
                                                   << Pokes{{39, 22, 120}, {40, 22, 127}};
    QTest::newRow("min equal to max kept") << Pokes{{39, 22, 64}, {40, 22, 64}}
                                           << Expects{{"exp min", 64}, {"exp max", 64}}
                                           << Pokes{{39, 22, 64}, {40, 22, 64}};
    QTest::newRow("max 1 above min 0 kept") << Pokes{{39, 22, 0}, {40, 22, 1}}
                                            << Expects{{"exp min", 0}, {"exp max", 1}} << Pokes{{40, 22, 1}};
    // The on/off flag follows from the cc on load: 0 means off, and 5 in the next row means on.
    QTest::newRow("auto-on cc 0 means off, saved as 0") << Pokes{{2, 22, 0}}
                                                        << Expects{{"auto-on", 0}, {"auto-on cc", 0}}
                                                        << Pokes{{2, 22, 0}};
    QTest::newRow("auto-on cc 5 means on") << Pokes{{2, 22, 5}} << Expects{{"auto-on", 1}, {"auto-on cc", 5}}
                                           << Pokes{{2, 22, 5}};
    // No range is applied to these three, not even to a channel of 255 or a calibration maximum of
    // 0.
    QTest::newRow("global settings taken as stored")
        << Pokes{{6, 23, 255}, {42, 22, 200}, {14, 22, 0}}
        << Expects{{"midi channel", 255}, {"cc start value", 200}, {"calibration max", 0}}
        << Pokes{{6, 23, 255}, {42, 22, 200}, {14, 22, 0}};
}

void TestSettingsMap::corrections()
{
    QFETCH(Pokes, stored);
    QFETCH(Expects, decoded);
    QFETCH(Pokes, saved);
    HexImage file = fixture::blankImage();
    // A blank image holds 0 here, which would be corrected to 127 in rows that have nothing to do
    // with it. It must stand before the loop, so that a row's own value wins.
    fixture::setByte(file, 40, 22, 127); // a sensible maximum unless the row stores its own
    for (const Poke &p : stored)
        fixture::setByte(file, p.record, p.byte, p.value);
    Editor editor;
    const DecodeResult result = editor.load(file);
    QVERIFY(result.decoded);
    QVERIFY2(result.messages.empty(), qPrintable(messagesText(result))); // corrections are silent
    // The field name goes into the failure text, because a row may check several fields.
    for (const Expect &e : decoded)
        QVERIFY2(valueOf(editor.model, e.field) == e.value,
                 qPrintable(QStringLiteral("%1 is %2, expected %3").arg(e.field).arg(valueOf(editor.model, e.field)).arg(e.value)));
    const HexImage out = editor.save();
    // Checks the file after the save: a correction made on load has to reach the stored bytes as
    // well as the model.
    for (const Poke &p : saved)
        QVERIFY2(fixture::byteAt(out, p.record, p.byte) == p.value,
                 qPrintable(QStringLiteral("record %1 byte %2 is %3, expected %4")
                                .arg(p.record).arg(p.byte).arg(fixture::byteAt(out, p.record, p.byte)).arg(p.value)));
}

void TestSettingsMap::encoderClamps_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("written");
    // Slot j of a button takes bytes 3j for the type, 3j + 1 for the cc and 3j + 2 for the
    // channel: slot 2 has its cc in byte 7, slot 5 its channel in byte 17.
    QTest::newRow("cc 300 written as 255") << "button 3 slot 2 cc" << 300 << 3 << 7 << 255;
    QTest::newRow("ch -4 written as 0") << "button 35 slot 5 ch" << -4 << 35 << 17 << 0;
    QTest::newRow("midi channel 999 written as 255") << "midi channel" << 999 << 6 << 23 << 255;
    QTest::newRow("page colour -1 written as 0") << "page 2 colour" << -1 << 80 << 12 << 0;
}

void TestSettingsMap::encoderClamps()
{
    QFETCH(QString, field);
    QFETCH(int, value);
    QFETCH(int, record);
    QFETCH(int, byte);
    QFETCH(int, written);
    Editor editor;
    QVERIFY(editor.load(fixture::blankImage()).decoded);
    // Set directly in the model after the load, so the load-time corrections have no say and only
    // the encoder can bring the value into range.
    modelFields().value(field)(editor.model) = value;
    const HexImage out = editor.save();
    QCOMPARE(fixture::byteAt(out, record, byte), written);
    // A value past one byte would need more than two hex digits, 300 being 12C, and would shift
    // the rest of the record. So the form of each saved line is checked, not just the one byte.
    for (const std::string &line : out.newLines)
        QVERIFY2(fixture::recordProblem(fixture::bare(line)).empty(), line.c_str());
}

void TestSettingsMap::markers_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("message"); // empty: none
    QTest::newRow("11: no message") << "11" << "";
    // Digits other than 11 draw a message but do not stop the load, and the message quotes them as
    // stored.
    QTest::newRow("10: message, decoded") << "10" << "Checksum is 10. Should be 11!";
    QTest::newRow("09: message, decoded") << "09" << "Checksum is 09. Should be 11!";
    QTest::newRow("00: message, decoded") << "00" << "Checksum is 00. Should be 11!";
}

void TestSettingsMap::markers()
{
    QFETCH(QString, marker);
    QFETCH(QString, message);
    HexImage file = fixture::blankImage();
    setMarker(file, marker.toStdString());
    // Byte 12 of record 78 is the colour of page 0.
    fixture::setByte(file, 78, 12, 5); // something to see decoded
    Editor editor;
    const DecodeResult result = editor.load(file);
    QVERIFY(result.decoded);
    QCOMPARE(messagesText(result), message);
    QCOMPARE(editor.model.pages[0].color, 5);
    // The save writes the marker 11 whatever was loaded. byteAt() reads the two digits as hex,
    // hence 0x11.
    QCOMPARE(fixture::byteAt(editor.save(), fixture::kMarkerRecord, fixture::kMarkerByte), 0x11);
}

void TestSettingsMap::acceptedShapes_data()
{
    // How each line of the template is changed; the file must load as the
    // template does and save the same records.
    QTest::addColumn<Reshape>("reshape");
    // The parameter type turns each captureless lambda into a Reshape pointer, the type the column
    // was declared with; a lambda streamed into the row directly would have a type of its own.
    const auto row = [](const char *name, Reshape f) { QTest::newRow(name) << f; };
    row("CRLF line ends", [](const std::string &l, int) { return l + "\r\n"; });
    row("lower-case hex digits", [](const std::string &l, int) {
        std::string lower = l;
        for (char &c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return lower + "\n";
    });
    row("wrong checksums", [](const std::string &l, int) { return l.substr(0, l.size() - 2) + "00\n"; });
    row("blank lines between records", [](const std::string &l, int) { return l + "\n \n\n"; });
    row("blanks and tabs after records", [](const std::string &l, int) { return l + " \t \n"; });
    // The number of blanks changes from line to line, 0 to 2, always followed by a tab.
    row("blanks and tabs before records", [](const std::string &l, int i) { return std::string(i % 3, ' ') + "\t" + l + "\n"; });
    // Index 128 is the last line of the template, its end-of-file record.
    row("no line end after the last record", [](const std::string &l, int i) { return i == 128 ? l : l + "\n"; });
}

void TestSettingsMap::acceptedShapes()
{
    QFETCH(Reshape, reshape);
    const QByteArray clean = fixture::readFile(QStringLiteral(BQ_SOURCE_DIR "/bin/default.hex"));
    QByteArray file;
    int index = 0;
    // Each line is stripped of its line end first, so the reshape alone decides how the line ends.
    for (const std::string &line : fixture::splitLines(clean))
        file += QByteArray::fromStdString(reshape(fixture::bare(line), index++));

    // The same template loaded unchanged in an editor of its own gives the model to compare with.
    Editor reference;
    QVERIFY(reference.load(clean).decoded);
    Editor editor;
    const DecodeResult result = editor.load(file);
    QVERIFY2(result.decoded && result.messages.empty(), qPrintable(messagesText(result)));
    QVERIFY(editor.model.sameSettings(reference.model));
    // Unnamed bytes keep the case of their digits, so after the lower-case row the saved text is
    // raised to upper case before it is compared with the template.
    QCOMPARE(fixture::joined(editor.save().newLines).toUpper(), clean);
}

void TestSettingsMap::refusals_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("path"); // "" for the file above; else a name in the private folder
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<int>("kind");

    const HexImage good = fixture::blankImage();
    // Each row changes its own copy of the good image, so one row's damage does not reach the
    // next.
    const auto variant = [&](auto change) {
        HexImage image = good;
        change(image.newLines);
        return fixture::joined(image.newLines);
    };
    const int error = Message::Error;
    const int info = Message::Info;
    QTest::newRow("empty file") << QByteArray() << "" << QStringList{"0 records"} << error;
    // Settings fill records 0 to 83, so 84 is the smallest number that will do.
    QTest::newRow("83 records") << variant([](auto &l) { l.resize(83); }) << "" << QStringList{"83 records", "84"}
                                << error;
    // There are 84 lines here, so the count alone is enough; it is the content of the last that is
    // wrong. Record 83 has to have the address 83 * 32 = 2656.
    QTest::newRow("end-of-file record as line 84") << fixture::joined(fixture::blankImage(83).newLines) << ""
                                                   << QStringList{"Line 84", "address 2656"} << error;
    // Four digits are two bytes, so the record no longer has the length its byte count announces.
    QTest::newRow("short record on line 10") << variant([](auto &l) { l[9].erase(20, 4); }) << ""
                                             << QStringList{"Line 10", "byte count"} << error;
    // A well-formed record, refused because the settings need 32 bytes in each; the fifth belongs
    // at address 4 * 32 = 128.
    QTest::newRow("16-byte record on line 5")
        << variant([](auto &l) { l[4] = fixture::record(128, std::vector<int>(16, 0)); }) << ""
        << QStringList{"Line 5", "32 bytes", "address 128"} << error;
    QTest::newRow("wrong address on line 84")
        << variant([](auto &l) { l[83] = fixture::record(0, std::vector<int>(32, 0)); }) << ""
        << QStringList{"Line 84", "address 2656"} << error;
    QTest::newRow("record type 01 on line 3")
        << variant([](auto &l) { l[2] = fixture::record(64, std::vector<int>(32, 0), 1); }) << ""
        << QStringList{"Line 3"} << error;
    QTest::newRow("non-hex digit on line 40") << variant([](auto &l) { l[39][20] = 'G'; }) << ""
                                              << QStringList{"Line 40", "hex digit"} << error;
    QTest::newRow("no colon on line 2") << variant([](auto &l) { l[1][0] = ';'; }) << ""
                                        << QStringList{"Line 2", "colon"} << error;
    // Records behind the settings may have any type or length, but still have to be complete; this
    // one announces four bytes and ends.
    QTest::newRow("broken record after the settings, line 100") << variant([](auto &l) { l[99] = ":0400\n"; }) << ""
                                                                << QStringList{"Line 100"} << error;
    // The first 53 is the record and the second the character column, 9 + 2 * 22 for byte 22. With
    // the checksum put right, the marker alone is the reason for the refusal.
    QTest::newRow("marker FF of an erased controller")
        << variant([](auto &l) { l[53].replace(53, 2, "FF"); fixture::fixChecksum(l[53]); }) << ""
        << QStringList{"line 54", "\"FF\"", "erased"} << error;
    // Valid hex but not two decimal digits, so it is refused, where 10 or 09 only draw a message.
    QTest::newRow("marker 1A") << variant([](auto &l) { l[53].replace(53, 2, "1A"); fixture::fixChecksum(l[53]); })
                               << "" << QStringList{"line 54", "\"1A\""} << error;
    // A file for another model is reported as information and not as an error, but is not loaded
    // either.
    QTest::newRow("marker 12 of the other model")
        << variant([](auto &l) { l[53].replace(53, 2, "12"); fixture::fixChecksum(l[53]); }) << ""
        << QStringList{"This is a Orlen file. Can't load data!"} << info;
    QTest::newRow("missing file") << QByteArray() << "missing.hex" << QStringList{"File does not exist!"} << info;
    // A folder of that name does exist, yet it gets the same answer as a missing file.
    QTest::newRow("directory") << QByteArray() << "folder" << QStringList{"File does not exist!"} << info;
    QTest::newRow("unreadable file") << QByteArray() << "locked.hex" << QStringList{"locked.hex", "Cannot read"}
                                     << error;
}

void TestSettingsMap::refusals()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, path);
    QFETCH(QStringList, says);
    QFETCH(int, kind);
    Editor editor;
    // Start from a state that differs from a fresh model and a blank image.
    QVERIFY(editor.load(fixture::readFile(QStringLiteral(BQ_SOURCE_DIR "/bin/default.hex"))).decoded);
    // These two edits exist only in the model, so a refused load that resets the model or decodes
    // the earlier file again would be noticed.
    editor.model.knop = 7;
    editor.model.ias[3].name = "EDIT";
    const HexImage imageBefore = editor.image;
    const Model modelBefore = editor.model;

    DecodeResult result;
    if (path.isEmpty()) {
        result = editor.load(file);
    } else {
        // The folder and the locked file are made for every row that names a path; missing.hex is
        // never created.
        QDir(editor.folder()).mkdir("folder");
        const QString locked = QDir(editor.folder()).filePath("locked.hex");
        // The content is a good image, so only the permissions can be the reason for a refusal.
        fixture::writeFile(locked, fixture::joined(fixture::blankImage().newLines));
        QFile::setPermissions(locked, QFileDevice::Permissions());
#ifdef Q_OS_UNIX
        // Removed permission bits do not stop root from reading, and the load would succeed.
        if (path == "locked.hex" && geteuid() == 0)
            QSKIP("root reads regardless of permission bits");
#endif
        result = loadImageFile(QDir(editor.folder()).filePath(path), editor.image, editor.model);
    }

    QVERIFY(!result.decoded);
    // Exactly one message: the load stops at the first problem and does not list further ones.
    QCOMPARE(result.messages.size(), size_t(1));
    QCOMPARE(int(result.messages[0].kind), kind);
    for (const QString &part : says)
        QVERIFY2(result.messages[0].text.contains(part), qPrintable(result.messages[0].text));
    // A refused load leaves both halves of the editor's state alone, the image lines as well as
    // the model. knop is compared separately because sameSettings() leaves it out.
    QVERIFY(editor.image.newLines == imageBefore.newLines);
    QVERIFY(editor.model.sameSettings(modelBefore));
    QCOMPARE(editor.model.knop, modelBefore.knop);
}

void TestSettingsMap::blanksBeforeColonRefused()
{
    // Reading a file drops them; lines handed over in any other way must
    // not be decoded with every field shifted.
    HexImage image = fixture::blankImage();
    // One blank moves every later character by one, so a decoder working by fixed columns would
    // take half of one byte and half of the next.
    image.newLines[9].insert(0, " ");
    QVERIFY(imageProblem(image.newLines).contains("Line 10"));
}

void TestSettingsMap::randomImagesRoundTrip_data()
{
    QTest::addColumn<quint32>("seed");
    // The seed is part of the row name, so a failure tells which image to build again.
    for (quint32 seed : {1u, 2u, 3u, 20230702u, 4096u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void TestSettingsMap::randomImagesRoundTrip()
{
    QFETCH(quint32, seed);
    const HexImage file = randomImage(seed);
    Editor editor;
    const DecodeResult result = editor.load(file);
    QVERIFY2(result.decoded, qPrintable(messagesText(result)));
    const HexImage saved = editor.save();

    // The records behind the settings have to come back too, none dropped and none added.
    QCOMPARE(saved.newLines.size(), file.newLines.size());
    for (size_t i = 0; i < file.newLines.size(); ++i) {
        // What should come back is the input itself, digit case included, with three differences:
        // a plain line feed, the marker 11 and a correct checksum.
        std::string expected = fixture::bare(file.newLines[i]) + "\n";
        if (i == fixture::kMarkerRecord)
            expected.replace(9 + 2 * fixture::kMarkerByte, 2, "11");
        // Has to follow the change of the marker, since the checksum covers the marker byte.
        fixture::fixChecksum(expected);
        QCOMPARE(QString::fromStdString(saved.newLines[i]), QString::fromStdString(expected));
    }
}

void TestSettingsMap::templateImage()
{
    const QString path = QStringLiteral(BQ_SOURCE_DIR "/bin/default.hex");
    const QByteArray text = fixture::readFile(path);
    const std::vector<std::string> lines = fixture::splitLines(text);
    QCOMPARE(lines.size(), size_t(fixture::kTemplateRecords + 1));
    for (int n = 0; n < fixture::kTemplateRecords; ++n) {
        const std::string record = fixture::bare(lines[n]);
        QVERIFY2(fixture::recordProblem(record).empty(), qPrintable(QString::number(n)));
        // The first nine characters are the byte count 20 (32 in hex), the address and type 00.
        // Record 53 lies at 53 * 32 = 1696 = 0x06A0 and so starts with :2006A000.
        QCOMPARE(QString::fromStdString(record.substr(0, 9)),
                 QStringLiteral(":20%1").arg(n * 32, 4, 16, QChar('0')).toUpper() + "00");
    }
    // The standard end-of-file record of Intel HEX, with a plain line feed.
    QCOMPARE(QString::fromStdString(lines.back()), QString(":00000001FF\n"));

    Editor editor;
    const DecodeResult result = editor.load(text);
    QVERIFY(result.decoded);
    QVERIFY2(result.messages.empty(), qPrintable(messagesText(result)));
    QCOMPARE(fixture::byteAt(editor.image, fixture::kMarkerRecord, fixture::kMarkerByte), 0x11);
    // This byte and the next are pinned together with the version text that the same image has to
    // give.
    QCOMPARE(fixture::byteAt(editor.image, 51, 22), 0x01);
    QCOMPARE(fixture::byteAt(editor.image, 52, 22), 0x01);
    QCOMPARE(firmwareVersion(editor.image), QString("v 1.01"));
    // The template is what the editor itself would save.
    QCOMPARE(fixture::joined(editor.save().newLines), text);
}

QTEST_GUILESS_MAIN(TestSettingsMap)
#include "test_settings_map.moc"
