// The editor against Tavik, button by button, and taking buttons over.
#include "image_fixture.h"
#include "mapping/settings_map.h"
#include "formats/settings_compare.h"

#include <QTest>

using namespace bq;

namespace {

// Decodes the fixture's template image anew on each call, so a test can change its own Model
// freely. Old values quoted in the expected lines, such as "CC 3" and "PAGE 3", come from that
// image.
Model templateModel()
{
    Model m;
    loaddata(fixture::templateImage(), m);
    return m;
}

} // namespace

class TestSettingsCompare : public QObject {
    Q_OBJECT
private slots:
    void differencesButtonByButton_data()
    {
        QTest::addColumn<QString>("change"); // what Tavik has that the editor has not
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("buttons");
        QTest::newRow("one button, name and colour")
            << "button" << QStringList{"Page 2, IA 9:", "  name \"CC 3\" → \"Lead\"", "  LED red → green"} << 1;
        QTest::newRow("a page name only: no button to take")
            << "page" << QStringList{"Page 3: name \"PAGE 3\" → \"Solo\""} << 0;
    }
    void differencesButtonByButton()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, lines);
        QFETCH(int, buttons);
        const Model editor = templateModel();
        Model tavik = editor;
        if (change == QLatin1String("button")) {
            // Index 8 is reported as "Page 2, IA 9": the report counts from 1 and a page holds six
            // buttons, so 8 / 6 + 1 = 2 and 8 + 1 = 9.
            tavik.ias[8].name = QStringLiteral("Lead");
            tavik.ias[8].color = 1;
        } else if (change == QLatin1String("page")) {
            tavik.pages[2].name = QStringLiteral("Solo");
        }
        // The order matters: the first model supplies the left side of the arrows, the second the
        // right.
        const SettingsComparison c = compareSettings(editor, tavik);
        QCOMPARE(comparisonLines(c), lines);
        QCOMPARE(int(c.buttons.size()), buttons);
    }

    void takingButtonsLeavesTheRest()
    {
        const Model editor = templateModel();
        Model tavik = editor;
        // The first, the last and one button in between differ; taking 0 and 35 must leave exactly
        // 5.
        for (int n : {0, 5, 35})
            tavik.ias[n].name = QStringLiteral("T%1").arg(n);
        // The page name and the global settings are replaced too, so the last two checks can catch
        // a take that copies more than the listed buttons.
        tavik.pages[0].name = QStringLiteral("Tpg");
        tavik.settings = Settings{};
        Model taken = editor;
        takeButtons(taken, tavik, {0, 35});
        const SettingsComparison left = compareSettings(taken, tavik);
        QCOMPARE(int(left.buttons.size()), 1);
        // Counted from 0 here, unlike the "IA" numbers in the report lines.
        QCOMPARE(left.buttons.front().button, 5);
        QCOMPARE(taken.ias[0].name, QStringLiteral("T0"));
        QCOMPARE(taken.ias[35].name, QStringLiteral("T35"));
        QCOMPARE(taken.pages[0].name, editor.pages[0].name);
        QVERIFY(taken.settings == editor.settings);
    }
};

QTEST_MAIN(TestSettingsCompare)
#include "test_settings_compare.moc"
