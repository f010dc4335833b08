// What a send writes: the pages where the image differs from what Tavik
// holds, the exchange file that carries only those pages, and which avrdude
// may be given such a file.
#include "image_fixture.h"
#include "transfer/send_plan.h"

#include <QTemporaryDir>
#include <QTest>

using namespace bq;

// Drives the planning of a send without any device. The first test flips chosen bytes in a copy of
// the template and compares the plan's pages, byte count and first differing address with a table.
// The second turns a plan into hex text, reads that back through HexImage and patches it onto the
// old content, which must then equal the wanted image. The third feeds version printouts to
// writesOnlyFileBytes. Registering QList<int> as a metatype lets the tables carry lists of
// addresses and pages.
Q_DECLARE_METATYPE(QList<int>)

namespace {

// 4096 bytes are 128 records of 32 bytes, or 512 pages of 8, so the last page is number 511.
constexpr int kSize = 4096;

QByteArray bytesOf(const HexImage &image) { return fixture::eepromBytes(fixture::joined(image.newLines)); }

QByteArray textOf(const HexImage &image) { return QByteArray::fromStdString(image.toText()); }

} // namespace

class TestSendPlan : public QObject {
    Q_OBJECT
private slots:
    void pagesThatDiffer_data();
    void pagesThatDiffer();
    void exchangeFileHoldsExactlyThosePages_data();
    void exchangeFileHoldsExactlyThosePages();
    void partialWritesOnlyFromAvrdude71_data();
    void partialWritesOnlyFromAvrdude71();
};

// Page numbers are the address divided by 8 and rounded down. Addresses 0x26 to 0x29 are 38 to 41:
// 38 and 39 end page 4 (32 to 39), 40 and 41 begin page 5, so four bytes cost two pages.
void TestSendPlan::pagesThatDiffer_data()
{
    QTest::addColumn<int>("records");          // how much of the EEPROM the image holds
    QTest::addColumn<QList<int>>("changed");   // addresses Tavik holds otherwise
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("first");

    // With no difference the first address is -1, because 0 is a real address.
    QTest::newRow("no difference") << 128 << QList<int>{} << QList<int>{} << 0 << -1;
    QTest::newRow("one byte of a name") << 128 << QList<int>{24} << QList<int>{3} << 1 << 24;
    QTest::newRow("four bytes across two pages") << 128 << QList<int>{0x26, 0x27, 0x28, 0x29} << QList<int>{4, 5} << 4
                                             << 0x26;
    QTest::newRow("first and last byte of one page") << 128 << QList<int>{0x40, 0x47} << QList<int>{8} << 2 << 0x40;
    QTest::newRow("last byte of the EEPROM") << 128 << QList<int>{0xFFF} << QList<int>{511} << 1 << 0xFFF;
    // 51 * 32 + 22 is 1654, which lies in page 206, the same as 51 * 4 + 2. A difference counts
    // even where no setting covers the byte.
    QTest::newRow("bytes no setting names (firmware version, unused end)")
        << 128 << QList<int>{51 * 32 + 22, 0xFF0} << QList<int>{51 * 4 + 2, 0xFF0 / 8} << 2 << 51 * 32 + 22;
    // Two records cover addresses 0 to 0x3F. Of the three changed bytes only 0x3F, in page 7, is
    // inside; 0x40 is the first address past the end and must not be planned.
    QTest::newRow("beyond what the image holds: not compared") << 2 << QList<int>{0x3F, 0x40, 0x800}
                                                               << QList<int>{7} << 1 << 0x3F;
}

void TestSendPlan::pagesThatDiffer()
{
    QFETCH(int, records);
    QFETCH(QList<int>, changed);
    QFETCH(QList<int>, pages);
    QFETCH(int, bytes);
    QFETCH(int, first);
    HexImage image = fixture::templateImage();
    // Cutting to the wanted number of records also drops what followed them, so the end record has
    // to be appended again for the text to be a complete hex file.
    image.newLines.resize(records);
    image.newLines.push_back(fixture::eofRecord());
    // Taken from the full template, not the shortened image, so that the rows can change addresses
    // the image does not cover.
    QByteArray onTavik = bytesOf(fixture::templateImage());
    // A complemented byte differs from the original whatever its value, so the rows need not know
    // the template's content.
    for (const int a : changed)
        onTavik[a] = char(~onTavik[a]);

    const std::optional<EepromImage> decoded = eepromImage(textOf(image), kSize);
    // QVERIFY leaves the test on failure, before the optional is dereferenced below.
    QVERIFY(decoded);
    QCOMPARE(decoded->coveredCount(), records * 32);
    const SendPlan plan = planSend(*decoded, textOf(image), onTavik);
    QCOMPARE(plan.pages, pages);
    // This counts differing bytes, not bytes written: the row across two pages expects 4, although
    // two whole pages hold 16.
    QCOMPARE(plan.bytes, bytes);
    QCOMPARE(plan.nothingToSend(), pages.isEmpty());
    QCOMPARE(firstDifference(*decoded, onTavik), first);
}

void TestSendPlan::exchangeFileHoldsExactlyThosePages_data()
{
    QTest::addColumn<QByteArray>("onTavik");
    const QByteArray image = bytesOf(fixture::templateImage());
    QByteArray oneByte = image;
    oneByte[0x123] = 0x5A;
    QByteArray edges = image;
    // 0x17 is the last byte of page 2 and 0x18 the first of page 3, so an off-by-one in the page
    // arithmetic would show here.
    edges[0x17] = edges[0x18] = 0x00;
    QTest::newRow("one byte") << oneByte;
    QTest::newRow("page edges") << edges;
    QTest::newRow("an erased controller: the whole image") << QByteArray(kSize, char(0xFF));
    QByteArray inverted = image;
    for (char &b : inverted)
        b = char(~b);
    // No byte equals its complement, so all 512 pages belong in this plan.
    QTest::newRow("every byte differs") << inverted;
}

void TestSendPlan::exchangeFileHoldsExactlyThosePages()
{
    QFETCH(QByteArray, onTavik);
    const HexImage image = fixture::templateImage();
    const QByteArray wanted = bytesOf(image);
    const SendPlan plan = planSend(*eepromImage(textOf(image), kSize), textOf(image), onTavik);
    const QByteArray file = pagesHex(plan);

    // Read back as the editor reads any image file, and record by record here.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("temp.hex"));
    QVERIFY(fixture::writeFile(path, file));
    HexImage readBack;
    QVERIFY(readBack.read_hex(path).ok);
    QCOMPARE(readBack.newLines.back(), fixture::eofRecord());
    // Starting from the old content means that a page left out of the file stays wrong and fails
    // the comparison with the wanted image.
    QByteArray patched = onTavik;
    QList<int> pagesInFile;
    // The loop stops before the last record, which was already checked to be the end record and
    // carries no data.
    for (size_t i = 0; i + 1 < readBack.newLines.size(); ++i) {
        const std::string r = fixture::bare(readBack.newLines[i]);
        QCOMPARE(QString::fromStdString(fixture::recordProblem(r)), QString());
        // Offsets in an Intel HEX record: the colon is at 0, two count digits at 1, four address
        // digits at 3, two type digits at 7, and data from 9. Data byte 3 therefore starts at 9 +
        // 2 * 3 = 15.
        const int count = std::stoi(r.substr(1, 2), nullptr, 16);
        const int address = std::stoi(r.substr(3, 4), nullptr, 16);
        QCOMPARE(count, kEepromPageSize);
        // Together with the count this makes each record one whole, aligned page, so dividing the
        // address gives the page number without a remainder.
        QCOMPARE(address % kEepromPageSize, 0);
        pagesInFile << address / kEepromPageSize;
        for (int b = 0; b < count; ++b)
            patched[address + b] = char(std::stoi(r.substr(9 + 2 * b, 2), nullptr, 16));
    }
    // Comparing lists also checks the order, and that no page appears twice.
    QCOMPARE(pagesInFile, plan.pages);
    // Written onto what Tavik holds, those pages give exactly the image.
    QCOMPARE(patched, wanted);
    int differing = 0;
    // Counted afresh from the two byte arrays, so the plan's own count is not checked against
    // itself.
    for (int a = 0; a < kSize; ++a)
        differing += onTavik[a] != wanted[a];
    QCOMPARE(plan.bytes, differing);
}

void TestSendPlan::partialWritesOnlyFromAvrdude71_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("partial");
    // The usage text names avrdude before any version appears, so finding the program's name alone
    // is not enough.
    const QString usage = QStringLiteral("Usage: avrdude [options]\nOptions:\n  -p <partno>  Required.\n\n");
    QTest::newRow("7.1 (Debian 12), usage") << usage + "avrdude version 7.1, URL: <https://github.com/avrdudes/avrdude>\n"
                                            << true;
    QTest::newRow("7.1, -v") << "\navrdude: Version 7.1\n         Copyright the AVRDUDE authors;\n" << true;
    QTest::newRow("7.2 with a date and commit")
        << usage + "avrdude version 7.2-20230720 (b42f49f7), URL: <https://github.com/avrdudes/avrdude>\n" << true;
    QTest::newRow("7.10 is later than 7.9") << "avrdude version 7.10, URL: <x>" << true;
    QTest::newRow("8.0") << "avrdude version 8.0, URL: <x>" << true;
    // The major number alone does not decide: 7.0 is refused where 7.1 is accepted.
    QTest::newRow("7.0") << usage + "avrdude version 7.0-20220508 (d6f5ce0), URL: <https://github.com/avrdudes/avrdude>\n"
                         << false;
    QTest::newRow("6.3 (Debian 11)")
        << usage + "avrdude version 6.3-20171130, URL: <http://savannah.nongnu.org/projects/avrdude/>\n" << false;
    QTest::newRow("6.3, -v") << "\navrdude: Version 6.3-20171130\n" << false;
    // Nor does the minor number alone: 11 is above 1, but major version 5 is too old.
    QTest::newRow("5.11.1") << "avrdude: Version 5.11.1, compiled on Jul 23 2012" << false;
    QTest::newRow("no version named") << "avrdude: unknown option -- ?\n" << false;
    QTest::newRow("nothing at all (not started)") << "" << false;
    // 9.9 would be new enough, but it does not belong to avrdude.
    QTest::newRow("another program's version") << "myprog version 9.9\n" << false;
}

void TestSendPlan::partialWritesOnlyFromAvrdude71()
{
    QFETCH(QString, output);
    QFETCH(bool, partial);
    QCOMPARE(writesOnlyFileBytes(output), partial);
}

QTEST_GUILESS_MAIN(TestSendPlan)
#include "test_send_plan.moc"
