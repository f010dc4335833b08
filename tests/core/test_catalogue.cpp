// Command catalogue: the three menus and their lookups, how each code
// presents a command row, and how a commit clamps a row's numbers.
#include "model/catalogue.h"

#include <QTest>

using namespace bq;

namespace {
// Data rows carry a menu as text, and this turns that text back into the menu itself. Two names
// are tested and everything else falls through to cmds1np, so a new menu needs its own test here
// before a row can name it.
const Menu &menuNamed(const QString &name)
{
    if (name == "cmds26")
        return cmds26;
    if (name == "cmdspedrin")
        return cmdspedrin;
    return cmds1np;
}
} // namespace

// Qt Test pairs a slot with the slot of the same name ending in _data and runs the check once per
// row that slot adds. QFETCH finds a column by its name and type, so a renamed or retyped column
// must change in both places.
class TestCatalogue : public QObject {
    Q_OBJECT
private slots:
    void lookups_data();
    void lookups();
    void textsNoMenuHas_data();
    void textsNoMenuHas();
    void menusAreOrderedSubsets();
    void slotMenus();
    void presentation_data();
    void presentation();
    void commit_data();
    void commit();
};

// A position is used twice by lookups(): as the index getIndex must return and as the place where
// the text must stand. A new menu entry therefore moves the expected positions of the entries
// after it.
void TestCatalogue::lookups_data()
{
    // Position of each code in cmds1np, cmds26 and cmdspedrin; -1: not offered.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("inFirst");
    QTest::addColumn<int>("inOther");
    QTest::addColumn<int>("inPedrin");
    QTest::newRow("none") << "none" << 0 << 0 << 0 << 0;
    QTest::newRow("Preset (PC)") << "Preset (PC)" << 1 << 1 << 1 << 1;
    QTest::newRow("CC On/Off") << "CC On/Off" << 2 << 2 << 2 << 2;
    QTest::newRow("CC Off/On") << "CC Off/On" << 3 << 3 << 3 << 3;
    QTest::newRow("CC On Only") << "CC On Only" << 4 << 4 << 4 << 4;
    // cmds1np alone offers code 67, at position 5. From here on the other menus run behind it: CC
    // Off Only is 6 in cmds1np but 5 in the other two.
    QTest::newRow("CC On Only LED") << "CC On Only LED" << 67 << 5 << -1 << -1;
    QTest::newRow("CC Off Only") << "CC Off Only" << 5 << 6 << 5 << 5;
    QTest::newRow("CC Value") << "CC Value" << 6 << 7 << 6 << 6;
    QTest::newRow("CC Plus") << "CC Plus" << 72 << 8 << 7 << 7;
    QTest::newRow("CC Min") << "CC Min" << 73 << 9 << 8 << 8;
    QTest::newRow("Exp CC Swap") << "Exp CC Swap" << 7 << 10 << 9 << 9;
    QTest::newRow("Auto On CC Swap") << "Auto On CC Swap" << 8 << 11 << 10 << 10;
    QTest::newRow("IA On/Off") << "IA On/Off" << 11 << 12 << 11 << -1;
    QTest::newRow("All Other LEDs Off") << "All Other LEDs Off" << 12 << 13 << 12 << -1;
    QTest::newRow("Preset Down") << "Preset Down" << 17 << 14 << -1 << 11;
    QTest::newRow("Preset Up") << "Preset Up" << 18 << 15 << -1 << 12;
    QTest::newRow("Favorite Preset") << "Favorite Preset" << 42 << 16 << -1 << 13;
    QTest::newRow("Scene/Snapshot") << "Scene/Snapshot" << 14 << 17 << -1 << 14;
    QTest::newRow("Scene/Snapshot Down") << "Scene/Snapshot Down" << 19 << 18 << -1 << 15;
    QTest::newRow("Scene/Snapshot Up") << "Scene/Snapshot Up" << 20 << 19 << -1 << 16;
    QTest::newRow("Scene/Snapshot A/B") << "Scene/Snapshot A/B" << 63 << 20 << -1 << 17;
    QTest::newRow("Page") << "Page" << 71 << 21 << 13 << 18;
    // An empty text marks a code without a menu entry. For these rows lookups() checks just that
    // getIndex falls back to position 0.
    QTest::newRow("on colour: in no menu") << "" << 13 << -1 << -1 << -1;
    QTest::newRow("off colour: in no menu") << "" << 45 << -1 << -1 << -1;
    QTest::newRow("unnamed code 80") << "" << 80 << -1 << -1 << -1;
}

// Checks both directions for one code: getIndex goes from code to position, getNumber from text to
// code. Code 71 must give 21, 13 and 18 in the three menus, and "Page" must give 71 in each.
void TestCatalogue::lookups()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QFETCH(int, inFirst);
    QFETCH(int, inOther);
    QFETCH(int, inPedrin);
    const std::pair<const Menu *, int> menus[] = {{&cmds1np, inFirst}, {&cmds26, inOther}, {&cmdspedrin, inPedrin}};
    for (const auto &[menu, position] : menus) {
        // A code the menu lacks shows as its first entry, "none".
        QCOMPARE(getIndex(*menu, code), std::max(position, 0));
        // The loop has to move on before the menu is indexed, because -1 is no valid position. A
        // named code must also be unknown by text here: "IA On/Off" gives no number in cmdspedrin.
        if (position < 0) {
            if (!text.isEmpty())
                QCOMPARE(getNumber(*menu, text), std::optional<int>());
            continue;
        }
        QCOMPARE(QString::fromLatin1((*menu)[position].text), text);
        QCOMPARE(getNumber(*menu, text), std::optional<int>(code));
    }
}

// These texts resemble real entries but must give no number, which shows that getNumber compares
// the whole text exactly. The last two are spelled correctly and exist in cmds1np, but not in the
// menu they are looked up in.
void TestCatalogue::textsNoMenuHas_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty text") << "cmds1np" << "";
    QTest::newRow("other letter case") << "cmds1np" << "page";
    QTest::newRow("trailing blank") << "cmds1np" << "Page ";
    QTest::newRow("CC On Only LED in slots 2 to 6") << "cmds26" << "CC On Only LED";
    QTest::newRow("IA On/Off for Pedrin") << "cmdspedrin" << "IA On/Off";
}

void TestCatalogue::textsNoMenuHas()
{
    QFETCH(QString, menu);
    QFETCH(QString, text);
    QCOMPARE(getNumber(menuNamed(menu), text), std::optional<int>());
}

// The sizes are one more than the highest positions in lookups_data: 21, 13 and 18. An entry added
// to a menu has to be counted here as well as given a row there.
void TestCatalogue::menusAreOrderedSubsets()
{
    QCOMPARE(cmds1np.size(), size_t(22));
    QCOMPARE(cmds26.size(), size_t(14));
    QCOMPARE(cmdspedrin.size(), size_t(19));
    for (const Menu *subset : {&cmds26, &cmdspedrin}) {
        // The index into cmds1np moves forward only, so one pass checks both presence and order.
        // After "CC On Only" at 4 it stands at 5; for "CC Off Only" in cmds26 it passes "CC On
        // Only LED" and stops at 6. An entry out of order would run it off the end.
        size_t from = 0;
        for (const MenuEntry &e : *subset) {
            // The bound is tested first so that the text is not read past the last entry. Wrapping
            // both sides in QLatin1String compares characters; bare char pointers would compare
            // addresses.
            while (from < cmds1np.size() && QLatin1String(cmds1np[from].text) != QLatin1String(e.text))
                ++from;
            QVERIFY2(from < cmds1np.size(), e.text); // present, and after the entry before it
            QCOMPARE(cmds1np[from].code, e.code);
            // Stepping past the match keeps a repeated entry in the smaller menu from matching the
            // same place twice.
            ++from;
        }
    }
}

// Comparing addresses demands that cmds_text returns the shared menu itself; a copy with equal
// entries would fail. Slot 0 has the long menu, the slots after it the short one.
void TestCatalogue::slotMenus()
{
    QCOMPARE(&cmds_text(0), &cmds1np);
    for (int slot = 1; slot < SLOTS; ++slot)
        QCOMPARE(&cmds_text(slot), &cmds26);
}

// The maxima are expected even where a field is hidden, and then they are mostly the defaults of
// 127 and 16. The words in "shown" must keep the order of the parts array in presentation(), since
// the two are compared as joined text.
void TestCatalogue::presentation_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("pedrin");
    QTest::addColumn<QString>("captions"); // "first|second"
    QTest::addColumn<QString>("shown");    // which of caption 1, caption 2, field 1, field 2, colour list show
    QTest::addColumn<int>("max1");
    QTest::addColumn<int>("max2");
    const QString all = "c1 c2 f1 f2";
    const QString noFields = "c1 c2";
    const QString firstField = "c1 c2 f1";
    QTest::newRow("none: empty captions, no fields") << 0 << false << "|" << noFields << 127 << 16;
    QTest::newRow("All Other LEDs Off") << 12 << false << "|" << noFields << 127 << 16;
    QTest::newRow("Preset Down") << 17 << false << "|" << noFields << 127 << 16;
    QTest::newRow("Scene/Snapshot Up") << 20 << false << "|" << noFields << 127 << 16;
    QTest::newRow("Preset (PC)") << 1 << false << "pc|ch" << all << 127 << 16;
    QTest::newRow("Favorite Preset") << 42 << false << "pc|ch" << all << 127 << 16;
    QTest::newRow("CC On/Off") << 2 << false << "cc|ch" << all << 127 << 16;
    QTest::newRow("CC On Only LED") << 67 << false << "cc|ch" << all << 127 << 16;
    QTest::newRow("CC Value") << 6 << false << "cc|#" << all << 127 << 127;
    QTest::newRow("CC Plus") << 72 << false << "cc|ch" << all << 127 << 16;
    QTest::newRow("IA On/Off") << 11 << false << "#|" << firstField << 36 << 16;
    QTest::newRow("Scene/Snapshot") << 14 << false << "#|" << firstField << 8 << 16;
    QTest::newRow("Scene/Snapshot A/B") << 63 << false << "A|B" << all << 8 << 8;
    QTest::newRow("Page") << 71 << false << "#|" << firstField << 6 << 16;
    QTest::newRow("on colour: colour list only") << 13 << false << "|" << "list" << 127 << 16;
    QTest::newRow("off colour: colour list only") << 45 << false << "|" << "list" << 127 << 16;
    QTest::newRow("unnamed code 80: default") << 80 << false << "cc|ch" << all << 127 << 16;
    QTest::newRow("Pedrin none") << 0 << true << "|" << noFields << 127 << 16;
    QTest::newRow("Pedrin CC Value") << 6 << true << "cc|#" << all << 127 << 127;
    // The same code is presented differently once the Pedrin flag is set: Page loses its single
    // field with maximum 6 and gets the default cc and ch row. The on colour below loses its
    // colour list in the same way.
    QTest::newRow("Pedrin Page: default") << 71 << true << "cc|ch" << all << 127 << 16;
    QTest::newRow("Pedrin on colour: default") << 13 << true << "cc|ch" << all << 127 << 16;
    // cmdspedrin does not offer code 11, yet a stored slot can hold it, so it must still show its
    // own caption and limit of 36 and not the default row.
    QTest::newRow("Pedrin IA On/Off from an image") << 11 << true << "#|" << firstField << 36 << 16;
    QTest::newRow("Pedrin All Other LEDs Off from an image") << 12 << true << "|" << noFields << 127 << 16;
    QTest::newRow("Pedrin Scene/Snapshot A/B") << 63 << true << "A|B" << all << 8 << 8;
}

void TestCatalogue::presentation()
{
    QFETCH(int, code);
    QFETCH(bool, pedrin);
    QFETCH(QString, captions);
    QFETCH(QString, shown);
    QFETCH(int, max1);
    QFETCH(int, max2);
    // The bq:: is needed: inside this method a plain "presentation" finds the test slot of that
    // name, which takes no arguments.
    const Presentation p = bq::presentation(code, pedrin);
    QCOMPARE(p.caption1 + '|' + p.caption2, captions);
    QStringList visible;
    const std::pair<bool, const char *> parts[] = {{p.showCaption1, "c1"}, {p.showCaption2, "c2"},
                                                   {p.showField1, "f1"},   {p.showField2, "f2"},
                                                   {p.showColourList, "list"}};
    for (const auto &[on, name] : parts)
        if (on)
            visible << name;
    QCOMPARE(visible.join(' '), shown);
    QCOMPARE(p.max1, max1);
    QCOMPARE(p.max2, max2);
}

// The first two numbers are what the fields hold at the commit, the last two what the slot must
// hold after it. The limits of a commit are not those of presentation(): Page has a maximum of 6
// there but is clamped to 8 here, and CC Plus lets its channel reach 127, not 16.
void TestCatalogue::commit_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("field1");
    QTest::addColumn<int>("field2");
    QTest::addColumn<int>("cc");
    QTest::addColumn<int>("ch");
    QTest::newRow("Page 7 kept above the arrows' 6") << 71 << 7 << 0 << 7 << 0;
    QTest::newRow("Page 9 clamped to 8") << 71 << 9 << 0 << 8 << 0;
    QTest::newRow("Page hidden second field unclamped") << 71 << 1 << 200 << 1 << 200;
    QTest::newRow("CC Plus ch 100 kept") << 72 << 5 << 100 << 5 << 100;
    QTest::newRow("CC Plus ch 200 clamped to 127") << 72 << 5 << 200 << 5 << 127;
    QTest::newRow("CC Min cc 200 clamped to 127") << 73 << 200 << 1 << 127 << 1;
    // The second number is clamped although presentation() hides that field for code 14. Page and
    // IA On/Off differ: their hidden second number passes through unchanged.
    QTest::newRow("Scene/Snapshot 12 and 20 clamped to 8 and 8") << 14 << 12 << 20 << 8 << 8;
    QTest::newRow("Scene/Snapshot A/B 9 and 9 clamped") << 63 << 9 << 9 << 8 << 8;
    QTest::newRow("IA On/Off 40 and 99 give 36 and 99") << 11 << 40 << 99 << 36 << 99;
    QTest::newRow("none keeps hidden 200 and 3") << 0 << 200 << 3 << 200 << 3;
    QTest::newRow("Preset Down keeps hidden values") << 17 << 255 << 255 << 255 << 255;
    QTest::newRow("Preset (PC) 128 and 17 clamped") << 1 << 128 << 17 << 127 << 16;
    QTest::newRow("CC Value 200 and 200 clamped") << 6 << 200 << 200 << 127 << 127;
    QTest::newRow("Exp CC Swap ch 17 clamped") << 7 << 1 << 17 << 1 << 16;
    // The 99s are ignored and the slot's earlier 2 and 5 come back, because a colour slot shows no
    // number fields to take values from.
    QTest::newRow("on colour slot keeps its colour and ch") << 13 << 99 << 99 << 2 << 5;
    QTest::newRow("off colour slot keeps its colour and ch") << 45 << 0 << 0 << 2 << 5;
    QTest::newRow("unnamed code 80 unclamped") << 80 << 200 << 300 << 200 << 300;
    QTest::newRow("no lower clamp") << 2 << -5 << -1 << -5 << -1;
}

void TestCatalogue::commit()
{
    QFETCH(int, code);
    QFETCH(int, field1);
    QFETCH(int, field2);
    QFETCH(int, cc);
    QFETCH(int, ch);
    // The stored 2 and 5 are expected back in the colour rows alone, so a commit that wrongly
    // returned the old slot would fail in the other rows.
    const Cmd stored{code, 2, 5}; // what the slot held before the commit
    QCOMPARE(commitSlot(stored, field1, field2), (Cmd{code, cc, ch}));
}

// This main creates a QCoreApplication without a GUI, so the test runs without a display.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"
