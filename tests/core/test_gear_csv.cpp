// The reader of device files: what it takes from the files as they come,
// and each way a broken file is refused, with its line.
#include "gear/gear_csv.h"
#include "gear_fixture.h"

#include <QTest>

using namespace bq;
using namespace gearfixture;

// The outcomes of readGearCsv are tested apart: Read fills a device or own names, Refused gives a
// message with a line number, Skipped passes over a file of another kind. The last two slots write
// a file with deviceCsv or ownNamesCsv and read it back.
class TestGearCsv : public QObject {
    Q_OBJECT
private slots:
    void readsDeviceFiles_data();
    void readsDeviceFiles();
    void usage_data();
    void usage();
    void refusesBrokenFiles_data();
    void refusesBrokenFiles();
    void skipsTriggerFiles_data();
    void skipsTriggerFiles();
    void writesWhatItReads();
    void ownNamesGoBothWays();
};

// The cc column is the number to look up and name is what must be found there, empty when the
// device has no such control. The last column counts controls, which can be fewer than the rows:
// rows sharing a CC merge, and rows without one add none.
void TestGearCsv::readsDeviceFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("cc");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("controls");

    // delayFile() has three rows but gives two controls, since "Fine Time" leaves its CC empty.
    QTest::newRow("plain") << delayFile() << "Vormann Echo Two" << 80 << "Freeze" << 2;
    QByteArray crlf = delayFile();
    crlf.replace("\n", "\r\n");
    QTest::newRow("byte-order mark and CRLF") << QByteArray("\xEF\xBB\xBF") + crlf << "Vormann Echo Two" << 20
                                              << "Delay Time" << 2;
    // A comma, a line break and doubled quotes inside quotes all belong to the field. If the break
    // ended the row, the first row would come up short of fields and the file would be refused.
    QTest::newRow("line breaks and commas inside quotes")
        << kHeader + "\r\n" + row("Vormann", "Echo Two", "Time", "\"Time, Left\"", "21", {}, "\"Sets the time.\r\nSecond line, \"\"quoted\"\"\"")
               + "\r\n" + row("Vormann", "Echo Two", "Time", "Mix", "22") + "\r\n"
        << "Vormann Echo Two" << 21 << "Time, Left" << 2;
    // Three rows for CC 20 make one control. Their differing names are joined in file order, and
    // the second "Time" is not repeated, hence "Time / Speed".
    QTest::newRow("one CC on several rows, one per mode")
        << kHeader + '\n' + row("Vormann", "Echo Two", "Mode A", "Time", "20", "0~127: Time") + '\n'
               + row("Vormann", "Echo Two", "Mode B", "Speed", "20", "0~127: Speed") + '\n'
               + row("Vormann", "Echo Two", "Mode C", "Time", "20") + '\n'
        << "Vormann Echo Two" << 20 << "Time / Speed" << 1;
    // A line of nothing but commas counts as blank, like an empty one. The last row must be taken
    // although no line break closes it.
    QTest::newRow("blank lines and a last line without its end")
        << kHeader + "\n\n" + row("Vormann", "Echo Two", "", "Mix", "7") + "\n,,,,,,,,,,,,,,,,,\n\n" + row("Vormann", "Echo Two", "", "Tone", "8")
        << "Vormann Echo Two" << 8 << "Tone" << 2;
    // Marks are dropped wherever they stand: at the start of the file, doubled before the
    // manufacturer and in the middle of "Drive". One left in place would be invisible but would
    // make the names unequal.
    QTest::newRow("byte-order marks inside the text")
        << "\xEF\xBB\xBF" + kHeader + '\n' + row("\xEF\xBB\xBF\xEF\xBB\xBFVormann", "Echo Two", "", "Dri\xEF\xBB\xBFve", "9") + '\n'
        << "Vormann Echo Two" << 9 << "Drive" << 1;
    QTest::newRow("names in any script")
        << kHeader + '\n' + row("Ōtaki", "Ēcho Läb", "Zeit", "Verzögerung ō", "30") + '\n'
        << QString::fromUtf8("Ōtaki Ēcho Läb") << 30 << QString::fromUtf8("Verzögerung ō") << 1;
    // A device without a single CC is still read. The 20 is merely a number to look up, and the
    // empty name expects that nothing is found.
    QTest::newRow("only NRPN rows") << kHeader + '\n' + row("Vormann", "Echo Two", "", "Fine", "") + '\n'
                                    << "Vormann Echo Two" << 20 << "" << 0;
    QTest::newRow("spaces around numbers and names")
        << kHeader + '\n' + row("Vormann", " Echo Two ", "", " Drive ", " 9 ") + '\n' << "Vormann Echo Two" << 9
        << "Drive" << 1;
    // This header lacks cc_default_value and nrpn_default_value, so it has 16 columns. The data
    // row is written out by hand because row() produces 18 fields. The usage column stands at
    // another position here, so columns cannot be taken at fixed places.
    QTest::newRow("the earlier header without the default columns")
        << QByteArray("manufacturer,device,section,parameter_name,parameter_description,cc_msb,cc_lsb,cc_min_value,"
                      "cc_max_value,nrpn_msb,nrpn_lsb,nrpn_min_value,nrpn_max_value,orientation,notes,usage\n"
                      "Vormann,Echo Two,Main,Drive,,9,,0,127,,,,,0-based,,0: Off\n")
        << "Vormann Echo Two" << 9 << "Drive" << 1;
    // A fraction of zero is accepted, so "9.00" is CC 9; refusesBrokenFiles_data has "9.5", which
    // is refused.
    QTest::newRow("a CC written as a decimal") << kHeader + '\n' + row("Vormann", "Echo Two", "", "Drive", "9.00") + '\n'
                                               << "Vormann Echo Two" << 9 << "Drive" << 1;
    QTest::newRow("header in capitals") << kHeader.toUpper() + '\n' + row("Vormann", "Echo Two", "", "Drive", "9") + '\n'
                                         << "Vormann Echo Two" << 9 << "Drive" << 1;
}

void TestGearCsv::readsDeviceFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, id);
    QFETCH(int, cc);
    QFETCH(QString, name);
    QFETCH(int, controls);
    const GearCsvResult r = readGearCsv(bytes, QStringLiteral("Echo Two.csv"));
    // The message is compared before the status because QCOMPARE ends the row at the first
    // mismatch, and the reader's own words say more than a wrong status.
    QCOMPARE(r.message, QString());
    QCOMPARE(r.status, GearCsvResult::Read);
    QCOMPARE(r.device.id(), id);
    QCOMPARE(int(r.device.controls.size()), controls);
    // control() gives a null pointer for a CC the device does not name. Turning that into an empty
    // string lets one comparison serve both found and missing controls.
    const GearControl *c = r.device.control(cc);
    QCOMPARE(c ? c->name : QString(), name);
}

// One usage text is probed at a single value and then written back. The last column is the tidy
// form, which can differ from the input in spacing and in parts left out.
void TestGearCsv::usage_data()
{
    QTest::addColumn<QString>("usage");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("written"); // the labels written back

    QTest::newRow("single values") << "0: Off; 127: On" << 127 << "On" << "0: Off; 127: On";
    // Single values label themselves alone: 64 lies between 0 and 127 but gets no label.
    QTest::newRow("between single values") << "0: Off; 127: On" << 64 << "" << "0: Off; 127: On";
    // The upper end belongs to its range, so 63 is still "Bypass". The dash here and the tilde in
    // the next row both cover a span, but they are kept apart when written back.
    QTest::newRow("same-action range") << "0-63: Bypass; 64-127: On" << 63 << "Bypass" << "0-63: Bypass; 64-127: On";
    QTest::newRow("continuous range") << "0~127: Mix" << 90 << "Mix" << "0~127: Mix";
    QTest::newRow("mixed, no spaces") << "0:Square;1:Saw;2~63:Morph;64-127:Off" << 2 << "Morph"
                                      << "0: Square; 1: Saw; 2~63: Morph; 64-127: Off";
    QTest::newRow("spaces around the dash") << "0 - 63: Low ; 64 - 127: High" << 64 << "High" << "0-63: Low; 64-127: High";
    // The first colon ends the number; later ones stay in the label.
    QTest::newRow("colon inside the label") << "8: Ratio 1:2" << 8 << "Ratio 1:2" << "8: Ratio 1:2";
    // Left out in turn are a part with no colon, one whose value is no number, one with an empty
    // label and a range that runs backwards. The good part after them is still taken, so one bad
    // part does not spoil the text.
    QTest::newRow("parts that do not parse are left out")
        << "Off; x: y; 5: ; 9-3: Back; 4: Four;" << 4 << "Four" << "4: Four";
    // Value 0 lies in both parts, so both labels are given, joined by " / " in the order written.
    QTest::newRow("overlapping labels") << "0~127: Time; 0: Sync" << 0 << "Time / Sync" << "0~127: Time; 0: Sync";
    QTest::newRow("empty") << "" << 0 << "" << "";
}

// Lookup and writing work on the same parsed labels, so a row shows whether an error lies in the
// parsing, which upsets both, or in one of the two functions.
void TestGearCsv::usage()
{
    QFETCH(QString, usage);
    QFETCH(int, value);
    QFETCH(QString, label);
    QFETCH(QString, written);
    const std::vector<GearValueLabel> labels = parseUsage(usage);
    QCOMPARE(labelOf(labels, value), label);
    QCOMPARE(usageText(labels), written);
}

// The messages give lines of the file, not row numbers, and name the first one where the trouble
// starts. The file name given to the reader opens each message, so the expected texts begin with
// "bad.csv", as refusesBrokenFiles() passes it.
void TestGearCsv::refusesBrokenFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray good = row("Vormann", "Echo Two", "", "Drive", "9");

    QTest::newRow("another header") << QByteArray("name,cc\nDrive,9\n") << "bad.csv line 1: not the header of a device file (18 columns from manufacturer to usage)";
    QTest::newRow("a column missing from the header")
        << kHeader.left(kHeader.lastIndexOf(',')) + '\n' << "bad.csv line 1: not the header of a device file (18 columns from manufacturer to usage)";
    // The field count is checked against the header the file has: 18 fields are right under the
    // 18-column header but wrong under this one of 16.
    QTest::newRow("a row of 18 fields under the earlier header")
        << QByteArray("manufacturer,device,section,parameter_name,parameter_description,cc_msb,cc_lsb,cc_min_value,"
                      "cc_max_value,nrpn_msb,nrpn_lsb,nrpn_min_value,nrpn_max_value,orientation,notes,usage\n") + good + '\n'
        << "bad.csv line 2: 18 fields where the header has 16";
    QTest::newRow("a row one field short") << kHeader + '\n' + good + '\n' + good.left(good.lastIndexOf(',')) + '\n'
                                           << "bad.csv line 3: 17 fields where the header has 18";
    QTest::newRow("a row one field long, after a quoted line break")
        << kHeader + '\n' + row("Vormann", "Echo Two", "", "Drive", "9", {}, "\"two\nlines\"") + '\n' + good + ",\n"
        << "bad.csv line 4: 19 fields where the header has 18";
    QTest::newRow("an unterminated quote") << kHeader + '\n' + good + '\n' + good + '\n' + row("Vormann", "Echo Two", "", "\"Drive", "9") + '\n' + good + '\n'
                                           << "bad.csv line 4: a quoted field is never closed";
    // CRLF counts as one line end: header 1, good row 2, this row 3. 128 is the first number past
    // the range.
    QTest::newRow("CC 128") << kHeader + "\r\n" + good + "\r\n" + row("Vormann", "Echo Two", "", "Drive", "128") + "\r\n"
                            << "bad.csv line 3: CC number \"128\" is not 0 to 127";
    QTest::newRow("CC -1") << kHeader + '\n' + row("Vormann", "Echo Two", "", "Drive", "-1") + '\n'
                           << "bad.csv line 2: CC number \"-1\" is not 0 to 127";
    QTest::newRow("CC not a number") << kHeader + '\n' + row("Vormann", "Echo Two", "", "Drive", "7a") + '\n'
                                     << "bad.csv line 2: CC number \"7a\" is not 0 to 127";
    QTest::newRow("CC with a fraction") << kHeader + '\n' + row("Vormann", "Echo Two", "", "Drive", "9.5") + '\n'
                                        << "bad.csv line 2: CC number \"9.5\" is not 0 to 127";
    QTest::newRow("Latin-1 bytes") << kHeader + '\n' + good + '\n' + row("Vormann", "Echo Two", "", "Verz\xF6gerung", "9") + '\n'
                                   << "bad.csv line 3: bytes that are not UTF-8 text";
    // These three bytes would encode U+D800, half of a surrogate pair, which UTF-8 forbids even
    // though the bytes have the right pattern.
    QTest::newRow("an encoded surrogate") << kHeader + '\n' + row("Vormann", "Echo Two", "", "\xED\xA0\x80", "9") + '\n'
                                          << "bad.csv line 2: bytes that are not UTF-8 text";
    QTest::newRow("a cut-off character at the end") << kHeader + '\n' + good + "\xC3"
                                                    << "bad.csv line 2: bytes that are not UTF-8 text";
    QTest::newRow("10 MB of binary junk") << QByteArray(10 * 1024 * 1024, '\xFE') << "bad.csv line 1: bytes that are not UTF-8 text";
    QTest::newRow("10 MB of text junk") << QByteArray(10 * 1024 * 1024, 'x') << "bad.csv line 1: not the header of a device file (18 columns from manufacturer to usage)";
    QTest::newRow("empty") << QByteArray() << "bad.csv line 1: empty, not a device file";
    // The line named is the one where the first row would have stood.
    QTest::newRow("only the header") << kHeader + "\r\n" << "bad.csv line 2: no rows after the header";
    QTest::newRow("no device name") << kHeader + '\n' + row("", "", "", "Drive", "9") + '\n'
                                    << "bad.csv line 2: no manufacturer or device name";
    // The manufacturer "Own names" marks a file of own names, and its device column must then name
    // a channel from 1 to 16. 17 is the first number past them.
    QTest::newRow("own names off the channels")
        << kHeader + '\n' + row("Own names", "Channel 17", "", "Drive", "9") + '\n'
        << "bad.csv line 2: own names go on \"Channel 1\" to \"Channel 16\", not \"Channel 17\"";
}

// A refused file must leave nothing behind, even when good rows came before the broken one. A
// caller then cannot take over half a device.
void TestGearCsv::refusesBrokenFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const GearCsvResult r = readGearCsv(bytes, QStringLiteral("bad.csv"));
    QCOMPARE(r.message, message);
    QCOMPARE(r.status, GearCsvResult::Refused);
    QCOMPARE(r.device.controls.size(), size_t(0));
    QVERIFY(r.ownNames.empty());
}

void TestGearCsv::skipsTriggerFiles_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray triggers = "manufacturer,device,section,sound_name,sound_description,midi_channel,"
                                "note_number_min_value,note_number_max_value,note_number_default_value,comments,"
                                "velocity_usage\nVormann,Drum One,Map,Kick,,basic,36,36,36,,1~127: Volume\n";
    QTest::newRow("by name") << "Drum One.triggers.csv" << triggers;
    // The name decides before the content is looked at, and in any letter case. These bytes are
    // neither UTF-8 nor closed quoting, so reading them first would give Refused.
    QTest::newRow("by name, even broken") << "Drum One.TRIGGERS.csv" << QByteArray("\xFF\"");
    // The file name says nothing here, so the columns of the header must give the file away. It
    // has to be recognised before the header check that refuses unknown headers.
    QTest::newRow("by header") << "Drum One.csv" << triggers;
}

void TestGearCsv::skipsTriggerFiles()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    const GearCsvResult r = readGearCsv(bytes, fileName);
    QCOMPARE(r.status, GearCsvResult::Skipped);
    QCOMPARE(r.message, fileName + QStringLiteral(": drum-note triggers, skipped (they name notes, not CCs)"));
}

// Reads a file, writes the device with deviceCsv and reads that again; the two devices must be
// equal. The text holds what is easily lost on the way: a comma and quotes in the name, a line
// break in a description, letters outside ASCII and two modes on one CC.
void TestGearCsv::writesWhatItReads()
{
    const QByteArray file = kHeader + '\n' + row("Ōtaki", "Ēcho, \"Läb\"", "Mode A", "Time", "20", "0~127: Time", "\"Two\nlines\"")
        + '\n' + row("Ōtaki", "Ēcho, \"Läb\"", "Mode B", "Speed", "20", "0: Slow; 1-127: Fast") + '\n'
        + row("Ōtaki", "Ēcho, \"Läb\"", "Program Change", "Program Change", "", "0: Clean; 1: Lead; 2~127: User") + '\n';
    // The device's name has a comma and quotes, so the file quotes them.
    const QByteArray quoted = QByteArray(file).replace("Ēcho, \"Läb\"", "\"Ēcho, \"\"Läb\"\"\"");
    const GearCsvResult first = readGearCsv(quoted, QStringLiteral("a.csv"));
    QCOMPARE(first.status, GearCsvResult::Read);
    QCOMPARE(first.device.name, QString::fromUtf8("Ēcho, \"Läb\""));
    // Three rows give one control: Time and Speed share CC 20, and the Program Change row has no
    // CC and fills the device's programs instead.
    QCOMPARE(first.device.controls.size(), size_t(1));
    QCOMPARE(first.device.controls[0].description, QStringLiteral("Two\nlines"));
    // Program names come only from values named one by one.
    QCOMPARE(labelOf(first.device.programs, 1), QStringLiteral("Lead"));
    // Program 5 falls in "2~127: User", a range, so it has no name, while program 1 does.
    QCOMPARE(labelOf(first.device.programs, 5), QString());
    const GearCsvResult again = readGearCsv(deviceCsv(first.device), QStringLiteral("b.csv"));
    QCOMPARE(again.status, GearCsvResult::Read);
    QVERIFY(again.device == first.device);

    // A device that names no CC (its rows are NRPNs) is written as a device too.
    const GearDevice empty = readGearCsv(kHeader + '\n' + row("Vormann", "Echo Two", "", "Fine", ""), "c.csv").device;
    // A header alone would be refused with "no rows after the header", so deviceCsv must write at
    // least one row that carries the manufacturer and device even when there is no control to
    // list.
    const GearCsvResult emptyAgain = readGearCsv(deviceCsv(empty), QStringLiteral("d.csv"));
    QCOMPARE(emptyAgain.message, QString());
    QCOMPARE(emptyAgain.device.id(), QStringLiteral("Vormann Echo Two"));
}

// The names are chosen to strain the writing: the first has a semicolon, which separates labels in
// a usage text, the second a comma, quotes and a letter outside ASCII. Channels 1 and 16 are the
// ends of the allowed range, and CC 0 is the lowest number.
void TestGearCsv::ownNamesGoBothWays()
{
    GearLibrary library;
    library.setOwnName(1, GearKind::PC, 5, QStringLiteral("Clean; Rhythm"));
    library.setOwnName(2, GearKind::CC, 80, QString::fromUtf8("Frēeze, \"long\""));
    library.setOwnName(16, GearKind::CC, 0, QStringLiteral("Bank"));
    const GearCsvResult r = readGearCsv(ownNamesCsv(library), QStringLiteral("own.csv"));
    QCOMPARE(r.message, QString());
    QCOMPARE(r.status, GearCsvResult::Read);
    // Channel, kind, number and text must all come back as they were set, since the whole
    // collections are compared.
    QVERIFY(r.ownNames == library.ownNames());
    // Own names belong to no device, so the result's device stays without an id. That keeps such a
    // file from being taken for one more device.
    QCOMPARE(r.device.id(), QString());
}

QTEST_GUILESS_MAIN(TestGearCsv)
#include "test_gear_csv.moc"
