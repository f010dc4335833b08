// The settings in words and the differences between two sets of settings:
// the texts the sheet, the review before sending and the command line show.
#include "mapping/settings_map.h"
#include "image_fixture.h"
#include "formats/settings_diff.h"
#include "formats/settings_words.h"

#include <QRegularExpression>
#include <QTest>
#include <functional>

using namespace bq;

using Edit = std::function<void(Model &)>;
// Declares the function type to Qt's meta-type system, so a QTest column can hold code that edits
// a Model and QFETCH can get it back by type.
Q_DECLARE_METATYPE(Edit)

class TestSettingsWords : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one named the same plus "_data" and runs it once per row, so
    // both names must change together and both must stay private slots.
    void commandWords_data();
    void commandWords();
    void settingsTextShowsTheActiveInput();
    void differences_data();
    void differences();
    void bytesOutsideTheSettings();
};

void TestSettingsWords::commandWords_data()
{
    // The first three columns follow the order in which commandWords() fills a Cmd: type, cc, ch.
    // QFETCH looks columns up by name and type, so a change here needs the same change there.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("cc");
    QTest::addColumn<int>("ch");
    QTest::addColumn<QString>("words");
    QTest::newRow("program change") << 1 << 5 << 1 << "Preset (PC) 5 ch 1";
    QTest::newRow("cc switch") << 2 << 64 << 1 << "CC On/Off cc 64 ch 1";
    // The third number is a channel for some types and a value for others: type 6 prints 100 as
    // "value 100", where type 2 would print "ch".
    QTest::newRow("cc value") << 6 << 7 << 100 << "CC Value cc 7 value 100";
    QTest::newRow("page") << 71 << 3 << 1 << "Page 3";
    QTest::newRow("ia on/off") << 11 << 12 << 99 << "IA On/Off 12";
    QTest::newRow("scene a/b") << 63 << 1 << 2 << "Scene/Snapshot A/B A 1 B 2";
    // The numbers 200 and 3 are set although this type shows none, so the row fails if they leak
    // into the text.
    QTest::newRow("no numbers") << 17 << 200 << 3 << "Preset Down";
    QTest::newRow("none") << 0 << 1 << 1 << "none";
    QTest::newRow("on colour") << 13 << 2 << 1 << "On colour red";
    // Colour 2 has a name, red, but 9 has none and is printed as the bare number.
    QTest::newRow("off colour beyond the list") << 45 << 9 << 1 << "Off colour 9";
    // A type without a name keeps its code and both raw numbers, so nothing stored is hidden from
    // the reader.
    QTest::newRow("unnamed code") << 80 << 80 << 3 << "code 80 (80, 3)";
    QTest::newRow("unnamed high code") << 255 << 0 << 255 << "code 255 (0, 255)";
}

void TestSettingsWords::commandWords()
{
    QFETCH(int, type);
    QFETCH(int, cc);
    QFETCH(int, ch);
    QFETCH(QString, words);
    // The bq:: is needed: inside the class, the plain name finds this test slot and hides the free
    // function.
    QCOMPARE(bq::commandWords(Cmd{type, cc, ch}).toString(), words);
}

void TestSettingsWords::settingsTextShowsTheActiveInput()
{
    Model model;
    // Index 9 prints as IA 10, since indexes count from 0. With six switches to a page it is the
    // fourth one on page 2: 9 / 6 = 1, remainder 3.
    model.ias[9].name = QStringLiteral("Amp");
    model.ias[9].color = 2;
    model.ias[9].group = 3;
    model.ias[9].steps = true;
    model.ias[9].cmd[2] = Cmd{2, 64, 1};
    model.ias[MAX2].cmd[0] = Cmd{2, 10, 2};
    model.ias[MAX2].name = QStringLiteral("Left");
    model.settings.var_global_long_press = 1;
    QString text = settingsText(model);
    // The line for command 3 must follow the heading directly, which also proves that the two
    // commands left at their defaults before it are not listed.
    QVERIFY2(text.contains(QStringLiteral("  IA 10 \"Amp\" (switch 4): LED red, group 3, steps on\n    3: CC On/Off cc 64 ch 1\n")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Exp. Input: Pedrin\n  Left Button - Normal Press \"Left\": CC On/Off cc 10 ch 2\n")));
    QVERIFY(text.contains(QStringLiteral("  Long Press: long\n")));
    QVERIFY(!text.contains(QStringLiteral("Expr Pedal cc")));

    // Only the type of this one command changes. The name "Left" stays in the model, yet the
    // button line must vanish, because type 0 here selects the pedal settings instead.
    model.ias[MAX2].cmd[0].type = 0; // the input acts as an expression pedal
    text = settingsText(model);
    QVERIFY(text.contains(QStringLiteral("Exp. Input: Act as Expr. Pedal\n  Expr Pedal cc: 1\n")));
    QVERIFY(!text.contains(QStringLiteral("Left Button - Normal Press")));
}

// Each row gives an edit for both models, a second edit for the newer one alone, and the exact
// lines expected in order. An empty list means the two count as equal.
void TestSettingsWords::differences_data()
{
    QTest::addColumn<Edit>("before");
    QTest::addColumn<Edit>("after");
    QTest::addColumn<QStringList>("lines");
    const Edit nothing = [](Model &) {};
    QTest::newRow("equal") << nothing << nothing << QStringList{};
    // When the type stays the same, only the numbers that differ are shown: cc goes from 20 to 21,
    // and the unchanged channel 1 is left out.
    QTest::newRow("one number of a command")
        << Edit([](Model &m) { m.ias[8].cmd[0] = {2, 20, 1}; }) << Edit([](Model &m) { m.ias[8].cmd[0] = {2, 21, 1}; })
        << QStringList{"Page 2, IA 9: command 1 CC On/Off cc 20 → cc 21"};
    QTest::newRow("bare numbers") << Edit([](Model &m) { m.ias[0].cmd[5] = {1, 5, 1}; })
                                  << Edit([](Model &m) { m.ias[0].cmd[5] = {1, 6, 2}; })
                                  << QStringList{"Page 1, IA 1: command 6 Preset (PC) 5 ch 1 → 6 ch 2"};
    // When the type changes, both commands are written out in full, since their numbers do not
    // mean the same thing.
    QTest::newRow("another command") << Edit([](Model &m) { m.ias[8].cmd[0] = {2, 20, 1}; })
                                     << Edit([](Model &m) { m.ias[8].cmd[0] = {71, 3, 1}; })
                                     << QStringList{"Page 2, IA 9: command 1 CC On/Off cc 20 ch 1 → Page 3"};
    // Type 0 prints as "none" on both sides, so the raw pairs are added to make the change
    // visible: the default (1, 1) against (200, 3).
    QTest::newRow("numbers a command does not show still count")
        << nothing << Edit([](Model &m) { m.ias[35].cmd[2] = {0, 200, 3}; })
        << QStringList{"Page 6, IA 36: command 3 none, numbers (1, 1) → (200, 3)"};
    QTest::newRow("colour of a colour command") << Edit([](Model &m) { m.ias[2].cmd[4] = {13, 2, 1}; })
                                                << Edit([](Model &m) { m.ias[2].cmd[4] = {13, 3, 1}; })
                                                << QStringList{"Page 1, IA 3: command 5 On colour red → On colour blue"};
    QTest::newRow("colour of a colour command") << Edit([](Model &m) { m.ias[2].cmd[4] = {13, 2, 1}; })
                                                << Edit([](Model &m) { m.ias[2].cmd[4] = {13, 3, 1}; })
                                                << QStringList{"Page 1, IA 3: command 5 On colour red → On colour blue"};
    QTest::newRow("unnamed code") << Edit([](Model &m) { m.ias[1].cmd[1] = {80, 80, 3}; })
                                  << Edit([](Model &m) { m.ias[1].cmd[1] = {80, 81, 3}; })
                                  << QStringList{"Page 1, IA 2: command 2 code 80 (80, 3) → code 80 (81, 3)"};
    QTest::newRow("name, LED, group, steps")
        << nothing << Edit([](Model &m) {
               m.ias[12].name = QStringLiteral("Lead");
               m.ias[12].color = 5;
               m.ias[12].group = 2;
               m.ias[12].steps = true;
           })
        << QStringList{"Page 3, IA 13: name \"ia13\" → \"Lead\"", "Page 3, IA 13: LED none → yellow",
                       "Page 3, IA 13: no group → group 2", "Page 3, IA 13: steps off → on"};
    // The lines come in the order of the report, not of the edits: the global option is set before
    // the expression option but listed after it.
    QTest::newRow("page, Pedrin and options")
        << nothing << Edit([](Model &m) {
               m.pages[1].name = QStringLiteral("Solo");
               m.pages[1].color = 3;
               m.ias[MAX2 + 3].cmd[0] = {18, 1, 1};
               m.settings.var_global_long_press = 1;
               m.settings.var_exp1_resend = 1;
           })
        << QStringList{"Page 2: name \"\" → \"Solo\"", "Page 2: LED none → blue",
                       "Pedrin Right Button - Long Press: command none → Preset Up",
                       "Exp. Input: Resend current value on Scene or Pogram Change off → on",
                       "Global: Long Press short → long"};
    // What a save would not store is no change on the controller.
    QTest::newRow("auto-on ticked with cc 0 is still off")
        << Edit([](Model &m) { m.settings.var_auto1_cc = 0; m.settings.var_exp1_auto_onoff = 0; })
        << Edit([](Model &m) { m.settings.var_auto1_cc = 0; m.settings.var_exp1_auto_onoff = 1; }) << QStringList{};
    // Both names agree in their first four characters, so the fifth alone makes no difference.
    QTest::newRow("name beyond its field") << Edit([](Model &m) { m.ias[4].name = QStringLiteral("ABCD"); })
                                           << Edit([](Model &m) { m.ias[4].name = QStringLiteral("ABCDE"); })
                                           << QStringList{};
    QTest::newRow("slots a Pedrin action does not use")
        << nothing << Edit([](Model &m) { m.ias[MAX2].cmd[3] = {2, 2, 2}; m.ias[MAX2].color = 3; }) << QStringList{};
}

void TestSettingsWords::differences()
{
    QFETCH(Edit, before);
    QFETCH(Edit, after);
    QFETCH(QStringList, lines);
    // The first edit runs on both models, so a row can start from something other than the
    // defaults without that start being reported. Only the last edit separates b from a.
    Model a, b;
    before(a);
    before(b);
    after(b);
    QCOMPARE(settingsDifferences(a, b), lines);
}

void TestSettingsWords::bytesOutsideTheSettings()
{
    // Every data byte changed, and one record only the second image has: the
    // list holds exactly the bytes the layout does not name.
    const HexImage a = fixture::blankImage(100);
    HexImage b = a;
    // XOR with a nonzero value changes every byte whatever it held, for example 00 to 5A, so no
    // byte can be missing from the list by being equal.
    for (int r = 0; r < 100; ++r)
        for (int byte = 0; byte < fixture::kRecordBytes; ++byte)
            fixture::setByte(b, r, byte, fixture::byteAt(a, r, byte) ^ 0x5A);
    // Inserting before the last line keeps the end-of-file record at the end. Records 0 to 99 of
    // 32 bytes fill addresses 0 to 3199, so the new one starts at 3200.
    b.newLines.insert(b.newLines.end() - 1, fixture::record(100 * 32, std::vector<int>(32, 0)));

    std::set<std::pair<int, int>> expected;
    const auto named = fixture::namedBytes();
    for (int r = 0; r < 100; ++r)
        for (int byte = 0; byte < fixture::kRecordBytes; ++byte)
            if (!named.count({r, byte}))
                expected.insert({r, byte});

    // Being a set, this checks which bytes are listed but not their order or repeats. Lines of any
    // other form are kept in order in the list below, so an unexpected message fails the test too.
    std::set<std::pair<int, int>> listed;
    QStringList other;
    static const QRegularExpression byteLine(QStringLiteral("^record (\\d+) byte (\\d+): ([0-9A-F]{2}) → ([0-9A-F]{2})$"));
    for (const QString &line : unnamedByteDifferences(a, b)) {
        const auto m = byteLine.match(line);
        if (m.hasMatch())
            listed.insert({m.captured(1).toInt(), m.captured(2).toInt()});
        else
            other << line;
    }
    QVERIFY(listed == expected);
    // The end-of-file record of the first image stands where the second has a data record.
    QCOMPARE(other, (QStringList{"record 100 differs", "record 101 only in the second file"}));
    QVERIFY(unnamedByteDifferences(a, a).isEmpty());
}

QTEST_GUILESS_MAIN(TestSettingsWords)
#include "test_settings_words.moc"
