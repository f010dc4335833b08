// Field codec: checksums and reading/writing single fields in record text.
#include "image/hex_codec.h"
#include "image_fixture.h"

#include <QTest>

using namespace bq;

namespace {
// A 32-byte record at address 0x40 with distinct bytes, so a write that
// strays outside its field shows.
std::string sampleRecord()
{
    // The data runs from 10 to 2F, so no two bytes are alike and a misplaced write can't happen to
    // match what was there.
    std::vector<int> bytes;
    for (int b = 0; b < 32; ++b)
        bytes.push_back(0x10 + b);
    return fixture::bare(fixture::record(0x40, bytes));
}

// The record with [start, end) replaced; what a correct writer must produce.
std::string patched(const std::string &record, int start, int end, const std::string &digits)
{
    // The end is exclusive, and both positions count characters of the record text, colon
    // included, not bytes.
    return record.substr(0, start) + digits + record.substr(end);
}
} // namespace

// The tests pin down the text positions that field access relies on. A data record is a colon,
// eight digits of header, two digits per data byte and a two-digit checksum, so data byte n starts
// at position 9 + 2n. Writers are checked against the complete expected record, which catches
// changes outside the field.
class TestHexCodec : public QObject {
    Q_OBJECT
private slots:
    void checksum_data();
    void checksum();
    void readFields_data();
    void readFields();
    void textField_data();
    void textField();
    void byteField_data();
    void byteField();
    void markerField();
};

void TestHexCodec::checksum_data()
{
    QTest::addColumn<QString>("text"); // a record without its colon, old checksum included
    QTest::addColumn<QString>("expected");
    // The checksum is the two's complement of the low byte of the sum: the bytes here add up to
    // 20, and 100 - 20 = E0 in hex. The result comes in lower case.
    QTest::newRow("32 zero bytes at address 0") << "20000000" + QString(64, '0') + "00" << "e0";
    QTest::newRow("end-of-file record") << "00000001FF" << "ff";
    // 01 + FF = 100, whose low byte is 00, and so is its complement. The final AA is the old
    // checksum and is not added.
    QTest::newRow("sum a multiple of 256 gives 00") << "01000000FFAA" << "00";
    QTest::newRow("lower-case digits sum like upper") << "0400000001abcdef00" << "94";
    // The same bytes as the row above except for the old checksum: 04 + 01 + AB + CD + EF = 26C,
    // and 100 - 6C = 94 both times.
    QTest::newRow("old checksum left out of the sum") << "0400000001ABCDEF77" << "94";
    // 02 and four times FF give 3FE; the low byte FE leaves 02.
    QTest::newRow("sum above 255 wraps") << "02FFFF00FFFF00" << "02";
}

void TestHexCodec::checksum()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(get_checksum(text.toStdString())), expected);
}

void TestHexCodec::readFields_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("asInt");
    QTest::addColumn<QString>("asAscii");
    QTest::newRow("upper-case hex") << "4A" << 0x4A << "J";
    QTest::newRow("lower-case hex") << "4a" << 0x4A << "J";
    // Four bytes are read as one big-endian number, and trailing blanks stay in the text.
    QTest::newRow("blank-padded name") << "41422020" << 0x41422020 << "AB  ";
    QTest::newRow("erased byte reads as ?") << "FF41" << 0xFF41 << "?A";
    QTest::newRow("DEL and control bytes read as ?") << "7F1F09" << 0x7F1F09 << "???";
    // One bad digit makes the whole number 0, not the 1 that the second digit alone would give.
    QTest::newRow("non-hex digits read as 0 and ?") << "G1" << 0 << "?";
}

void TestHexCodec::readFields()
{
    QFETCH(QString, digits);
    QFETCH(int, asInt);
    QFETCH(QString, asAscii);
    // Nine characters stand before the data, hence the 9 below. The count of 20 does not fit this
    // short line, which the readers don't mind because they go by position alone.
    const std::string record = ":20000000" + digits.toStdString() + "00";
    const int end = 9 + digits.size();
    QCOMPARE(QString::fromStdString(get_translation_hex(record, 9, end)), digits);
    QCOMPARE(get_translation_int(record, 9, end), asInt);
    QCOMPARE(get_translation_ascii(record, 9, end), asAscii);
}

void TestHexCodec::textField_data()
{
    QTest::addColumn<int>("size"); // positions, two per byte
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digits");
    QTest::newRow("AB on two bytes") << 4 << "AB" << "4142";
    QTest::newRow("ABC cut to two bytes") << 4 << "ABC" << "4142";
    QTest::newRow("AB padded to four bytes") << 8 << "AB" << "41422020";
    QTest::newRow("empty text is all blanks") << 4 << "" << "2020";
    // The letter takes two bytes in UTF-8 but counts as one character, so it fills one byte of the
    // field and leaves room for the x.
    QTest::newRow("accented letter becomes ?") << 4 << QString::fromUtf8("\xC3\xA9x") << "3F78";
    // The character is two UTF-16 units in a QString. It must still become a single question mark,
    // or the Z would be pushed out of the field.
    QTest::newRow("character outside the BMP is one ?") << 4 << QString::fromUtf8("\xF0\x9F\x98\x80Z") << "3F5A";
    QTest::newRow("tab becomes ?") << 4 << "\tA" << "3F41";
}

void TestHexCodec::textField()
{
    QFETCH(int, size);
    QFETCH(QString, text);
    QFETCH(QString, digits);
    const std::string before = sampleRecord();
    std::string record = before;
    // 9 + 2 * 24 = 57. The longest field tested, 8 positions, ends at 65, well before the checksum
    // at 73.
    const int start = 57; // data byte 24
    change_value(record, start, start + size, text);
    // The expected record keeps its old checksum, so a writer must not refresh it; that is left to
    // saving the image.
    QCOMPARE(QString::fromStdString(record), QString::fromStdString(patched(before, start, start + size, digits.toStdString())));
}

void TestHexCodec::byteField_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("digits");
    QTest::newRow("5") << 5 << "05";
    QTest::newRow("10") << 10 << "0A";
    QTest::newRow("255") << 255 << "FF";
    QTest::newRow("0") << 0 << "00";
    // Values outside 0 to 255 go to the nearest end. Wrapping would turn -1 into FF and 256 into
    // 00.
    QTest::newRow("-1 clamped to 0") << -1 << "00";
    QTest::newRow("256 clamped to 255") << 256 << "FF";
    QTest::newRow("1000 clamped to 255") << 1000 << "FF";
}

void TestHexCodec::byteField()
{
    QFETCH(int, value);
    QFETCH(QString, digits);
    const std::string before = sampleRecord();
    std::string record = before;
    const int start = bytePos(22);
    change_value_to_hex(record, start, start + 2, value);
    QCOMPARE(QString::fromStdString(record), QString::fromStdString(patched(before, start, start + 2, digits.toStdString())));
}

void TestHexCodec::markerField()
{
    const std::string before = sampleRecord();
    std::string record = before;
    // Takes the digits as text and stores them as they are: "11" stays 11, where the number 11
    // given to change_value_to_hex would become 0B.
    change_value_to_int(record, bytePos(22), bytePos(22) + 2, "11");
    // The literal positions 53 and 55 are 9 + 2 * 22 and two further, which checks bytePos as
    // well.
    QCOMPARE(QString::fromStdString(record), QString::fromStdString(patched(before, 53, 55, "11")));
}

QTEST_GUILESS_MAIN(TestHexCodec)
#include "test_hex_codec.moc"
