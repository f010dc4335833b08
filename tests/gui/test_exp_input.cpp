// The Exp. Input tab driven as a user would: files loaded and saved through
// the control bar, lists picked, arrows stepped, boxes clicked.
#include "control_bar_files.h"
#include "image_fixture.h"
#include "user_actions.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "model/catalogue.h"
#include "widgets/number_field.h"

using namespace bq;
using bq::test::child;

namespace {

// Where the image keeps what this tab shows.
int pedrinType(int k) { return 27 + 3 * k; }
// Each Pedrin entry takes three neighbouring rows: type, cc, ch. Entry 3 gives 36, 37 and 38, so a
// fifth entry would run into MIN_CC at 39.
int pedrinCc(int k) { return 28 + 3 * k; }
int pedrinCh(int k) { return 29 + 3 * k; }
// Names take eight bytes each in this row, so entry 2 starts at byte 16.
constexpr int PEDRIN_NAMES = 77;
constexpr int AUTO_CC = 2;
constexpr int MIN_CC = 39;
constexpr int MAX_CC = 40;
// The byte position used for every single-byte read and write below, except the resend flag, which
// is read at 23.
constexpr int BYTE = 22;

using fixture::templateImage;

} // namespace

// Each test loads a prepared image, acts on the widgets, then compares up to three places that may
// disagree: what the tab shows, what the model holds and what a save writes.
class TestExpInput : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row, so no row inherits the panel
    // or model state of another.
    void init()
    {
        tmp = std::make_unique<QTemporaryDir>();
        window = test::startedWindow();
        test::mainNotebook(&*window)->setCurrentIndex(1);
    }
    void cleanup()
    {
        // The window goes before the directory that its loads and saves were given.
        window.reset();
        tmp.reset();
        dialogs::takeShown();
    }

    void decodeChoosesTheInnerPanel_data()
    {
        QTest::addColumn<int>("storedType");
        QTest::addColumn<QString>("shownAfterLoad");
        QTest::newRow("none: pedal") << 0 << "pedal";
        QTest::newRow("CC On/Off: Pedrin") << 2 << "pedrin";
        QTest::newRow("type above the highest reads as none") << 80 << "pedal";
        QTest::newRow("type the Pedrin menu lacks: Pedrin") << 11 << "pedrin";
    }
    // The same image is loaded twice. The first load only gives a known start for moving to the
    // opposite panel; without that, a load that left the panel alone would pass too. For stored
    // type 2 the path is pedrin, arrow to pedal, load, back to pedrin.
    void decodeChoosesTheInnerPanel()
    {
        QFETCH(int, storedType);
        QFETCH(QString, shownAfterLoad);
        // Start from the other panel, so the decode has to switch.
        const QString other = shownAfterLoad == QLatin1String("pedal") ? "pedrin" : "pedal";
        QVERIFY(load(withPedrin(0, storedType, 5, 6)));
        if (shownPanel() != other)
            clickArrow();
        QCOMPARE(shownPanel(), other);

        QVERIFY(load(withPedrin(0, storedType, 5, 6)));
        QCOMPARE(shownPanel(), shownAfterLoad);
        // The model's flag is true exactly while the pedal panel is in view, after a load as well
        // as after an arrow click.
        QCOMPARE(window->document().model.pijl_exp, shownAfterLoad == QLatin1String("pedal"));

        clickArrow();
        QCOMPARE(shownPanel(), other);
        QCOMPARE(window->document().model.pijl_exp, other == QLatin1String("pedal"));
        clickArrow();
        QCOMPARE(shownPanel(), shownAfterLoad);
    }

    // The list reading "none" after the arrow is display only. The command must survive in the
    // model, in the field layout and in the saved image, or a look at the pedal panel would lose
    // the user's setting.
    void arrowShowsNoneButKeepsTheStoredType()
    {
        QVERIFY(load(withPedrin(0, TYPE_CCONOFF, 20, 3)));
        QCOMPARE(shownPanel(), QStringLiteral("pedrin"));
        clickArrow();
        QCOMPARE(shownPanel(), QStringLiteral("pedal"));
        QCOMPARE(list(0)->currentText(), QStringLiteral("none"));
        // Pedrin entry n lives at ias[MAX2 + n], and its command is compared as type, cc, ch.
        QCOMPARE(window->document().model.ias[MAX2].cmd[0], (Cmd{TYPE_CCONOFF, 20, 3}));
        // Still the presentation of the stored type.
        QCOMPARE(caption(1, 0)->text(), QStringLiteral("cc"));
        QVERIFY(field(2, 0)->x() >= 0);
        QCOMPARE(field(2, 0)->arrowMaximum(), 16);

        // Saved while the pedal panel is in view, which must not turn the stored type into none.
        const HexImage saved = save();
        QCOMPARE(fixture::byteAt(saved, pedrinType(0), BYTE), TYPE_CCONOFF);
        QVERIFY(load(saved));
        QCOMPARE(shownPanel(), QStringLiteral("pedrin"));
        QCOMPARE(list(0)->currentText(), QStringLiteral("CC On/Off"));
    }

    void choosingACommandPresentsItsFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("caption1");
        QTest::addColumn<QString>("caption2");
        QTest::addColumn<int>("max1");
        QTest::addColumn<int>("max2");
        QTest::addColumn<bool>("secondShown");
        QTest::newRow("Page") << "Page" << 71 << "cc" << "ch" << 127 << 16 << true;
        // The 16 here is never compared, since the test reads max2 only when the second field is
        // shown.
        QTest::newRow("Scene/Snapshot") << "Scene/Snapshot" << 14 << "#" << "" << 8 << 16 << false;
        QTest::newRow("CC Value") << "CC Value" << 6 << "cc" << "#" << 127 << 127 << true;
        QTest::newRow("Preset (PC)") << "Preset (PC)" << 1 << "pc" << "ch" << 127 << 16 << true;
    }
    void choosingACommandPresentsItsFields()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(QString, caption1);
        QFETCH(QString, caption2);
        QFETCH(int, max1);
        QFETCH(int, max2);
        QFETCH(bool, secondShown);
        // Row 1 starts as "IA On/Off", which hides the second field and bounds the first at 36.
        HexImage image = withPedrin(0, TYPE_CCONOFF, 1, 1);
        // 100 lies above the starting bound of 36 and also above the 8 of "Scene/Snapshot". That
        // it still reads 100 at the end shows that a new bound limits the arrows without clamping
        // the number held.
        setPedrin(image, 1, TYPE_IAONOFF, 100, 12);
        QVERIFY(load(image));

        QVERIFY(test::choose(list(1), text));
        QCOMPARE(window->document().model.ias[MAX2 + 1].cmd[0], (Cmd{code, 100, 12}));
        QCOMPARE(caption(1, 1)->text(), caption1);
        QCOMPARE(caption(2, 1)->text(), caption2);
        QCOMPARE(field(1, 1)->arrowMaximum(), max1);
        QCOMPARE(field(1, 1)->x() >= 0, true);
        // Fields are hidden by moving them to a negative x, so position is tested here and not
        // visibility.
        QCOMPARE(field(2, 1)->x() >= 0, secondShown);
        if (secondShown)
            QCOMPARE(field(2, 1)->arrowMaximum(), max2);
        // The numbers stay as they were.
        QCOMPARE(field(1, 1)->value(), 100);
        QCOMPARE(field(2, 1)->value(), 12);
        QCOMPARE(fixture::byteAt(save(), pedrinType(1), BYTE), code);
    }

    // These codes have no item in the menu. Captions, bounds and shown fields must still follow
    // the stored code, and an unnamed one such as 30 gets the cc and ch layout.
    void loadedTypeOutsideTheMenu_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("caption1");
        QTest::addColumn<QString>("caption2");
        QTest::addColumn<int>("max1");
        QTest::addColumn<bool>("firstShown");
        QTest::addColumn<bool>("secondShown");
        QTest::newRow("IA On/Off") << 11 << "#" << "" << 36 << true << false;
        QTest::newRow("All Other LEDs Off") << 12 << "" << "" << 127 << false << false;
        QTest::newRow("CC On Only LED") << 67 << "cc" << "ch" << 127 << true << true;
        QTest::newRow("unnamed code") << 30 << "cc" << "ch" << 127 << true << true;
    }
    void loadedTypeOutsideTheMenu()
    {
        QFETCH(int, code);
        QFETCH(QString, caption1);
        QFETCH(QString, caption2);
        QFETCH(int, max1);
        QFETCH(bool, firstShown);
        QFETCH(bool, secondShown);
        // Entry 0 carries a command so that the load brings the Pedrin panel into view; the entry
        // under test is number 3.
        HexImage image = withPedrin(0, TYPE_CCONOFF, 1, 1);
        setPedrin(image, 3, code, 30, 4);
        QVERIFY(load(image));
        QCOMPARE(list(3)->currentText(), QStringLiteral("none"));
        QCOMPARE(caption(1, 3)->text(), caption1);
        QCOMPARE(caption(2, 3)->text(), caption2);
        QCOMPARE(caption(2, 3)->x() >= 0, true); // an empty caption stays in place
        QCOMPARE(field(1, 3)->arrowMaximum(), max1);
        QCOMPARE(field(1, 3)->x() >= 0, firstShown);
        QCOMPARE(field(2, 3)->x() >= 0, secondShown);
        QCOMPARE(field(1, 3)->value(), 30);

        const HexImage saved = save();
        // The list shows "none", yet the code must be written back unchanged, so that loading and
        // saving does not erase a command the menu cannot offer.
        QCOMPARE(fixture::byteAt(saved, pedrinType(3), BYTE), code);
        QCOMPARE(fixture::byteAt(saved, pedrinCc(3), BYTE), 30);
    }

    void anArrowStepStoresTheNumberAtOnce()
    {
        HexImage image = withPedrin(0, TYPE_CCONOFF, 1, 1);
        setPedrin(image, 2, TYPE_CCONOFF, 200, 5); // cc above the arrow bound
        QVERIFY(load(image));

        // From 200 one step down gives 127, not 199, because the step is held to the arrow's
        // range.
        QTest::keyClick(field(1, 2), Qt::Key_Down); // lands on the bound
        QCOMPARE(window->document().model.ias[MAX2 + 2].cmd[0].cc, 127);
        QTest::keyClick(field(2, 2), Qt::Key_Up);
        QCOMPARE(window->document().model.ias[MAX2 + 2].cmd[0].ch, 6);
        // Typed without a step, a number stays on screen only.
        test::retype(field(1, 2), QStringLiteral("50"));
        // The typed 50 has not reached the model, so the save below still writes the 127 of the
        // last step.
        QCOMPARE(window->document().model.ias[MAX2 + 2].cmd[0].cc, 127);

        const HexImage saved = save();
        QCOMPARE(fixture::byteAt(saved, pedrinCc(2), BYTE), 127);
        QCOMPARE(fixture::byteAt(saved, pedrinCh(2), BYTE), 6);
    }

    void returnKeepsFourCharactersOfAName()
    {
        HexImage image = withPedrin(0, TYPE_CCONOFF, 1, 1);
        fixture::setBytes(image, PEDRIN_NAMES, 16, "ABCDEFGH");
        QVERIFY(load(image));
        QLineEdit *entry = child<QLineEdit>(window.get(), QStringLiteral("entry_name_pedrin_2"));
        QCOMPARE(entry->text(), QStringLiteral("ABCDEFGH"));

        // Loading shows all eight stored characters; it is Return that cuts the entry and the
        // model to four. The save then fills the rest of the eight bytes with spaces, so "EFGH"
        // does not linger.
        QTest::keyClick(entry, Qt::Key_Return);
        QCOMPARE(entry->text(), QStringLiteral("ABCD"));
        QCOMPARE(window->document().model.ias[MAX2 + 2].name, QStringLiteral("ABCD"));
        QCOMPARE(fixture::bytesAt(save(), PEDRIN_NAMES, 16, 8), QByteArray("ABCD    "));
    }

    void autoOnClearedAndTickedAgain()
    {
        HexImage image = withPedrin(0, TYPE_NONE, 1, 1);
        fixture::setByte(image, AUTO_CC, BYTE, 5);
        QVERIFY(load(image));
        QCheckBox *box = child<QCheckBox>(window.get(), QStringLiteral("checkbutton_exp1_auto"));
        NumberField *cc = child<NumberField>(window.get(), QStringLiteral("spinbox_auto1_cc"));
        NumberField *ch = child<NumberField>(window.get(), QStringLiteral("spinbox_auto1_ch"));
        QVERIFY(box->isChecked());
        QCOMPARE(cc->x(), 140);
        QCOMPARE(ch->x(), 200);
        QCOMPARE(cc->value(), 5);

        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(!box->isChecked());
        QVERIFY(cc->x() < 0);
        QVERIFY(ch->x() < 0);
        // Clearing the box zeroes the cc itself. The old 5 is gone, so ticking again brings the
        // fields back at 0.
        QCOMPARE(window->document().model.settings.var_auto1_cc, 0);
        QCOMPARE(cc->value(), 0);

        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->isChecked());
        QCOMPARE(cc->x(), 140);
        QCOMPARE(ch->x(), 200);
        QCOMPARE(cc->value(), 0);

        const HexImage saved = save();
        // The image holds no sign of the tick here: a cc of 0 loads as an unticked box, although
        // it was ticked when saved.
        QCOMPARE(fixture::byteAt(saved, AUTO_CC, BYTE), 0);
        QVERIFY(load(saved));
        QVERIFY(!box->isChecked());
        QVERIFY(cc->x() < 0);
        QVERIFY(ch->x() < 0);
    }

    void minAboveMaxIsSavedThenCorrectedOnLoad()
    {
        QVERIFY(load(withPedrin(0, TYPE_NONE, 1, 1)));
        NumberField *min = child<NumberField>(window.get(), QStringLiteral("spinbox_exp1_min_cc"));
        NumberField *max = child<NumberField>(window.get(), QStringLiteral("spinbox_exp1_max_cc"));
        test::retype(min, QStringLiteral("100"));
        test::retype(max, QStringLiteral("50"));
        // Unlike the Pedrin number fields, these pass a typed number to the model without an arrow
        // step.
        QCOMPARE(window->document().model.settings.var_exp1_min_cc, 100);
        QCOMPARE(window->document().model.settings.var_exp1_max_cc, 50);

        const HexImage saved = save();
        QCOMPARE(fixture::byteAt(saved, MIN_CC, BYTE), 100);
        QCOMPARE(fixture::byteAt(saved, MAX_CC, BYTE), 50);
        QVERIFY(load(saved));
        // The load neither swaps the pair nor keeps one of them: 100 and 50 become the full range,
        // 0 and 127.
        QCOMPARE(min->value(), 0);
        QCOMPARE(max->value(), 127);
    }

    void pedalFieldsReachTheSave()
    {
        QVERIFY(load(withPedrin(0, TYPE_NONE, 1, 1)));
        test::retype(child<NumberField>(window.get(), QStringLiteral("spinbox_exp1_cc")), QStringLiteral("42"));
        QTest::keyClick(child<NumberField>(window.get(), QStringLiteral("spinbox_exp1_ch")), Qt::Key_Up);
        QTest::mouseClick(child<QCheckBox>(window.get(), QStringLiteral("checkbutton_exp1_resend")), Qt::LeftButton);

        const HexImage saved = save();
        QCOMPARE(fixture::byteAt(saved, 0, BYTE), 42);
        // One step up must end at 2, so this check depends on the channel the template image
        // starts with. The resend check likewise needs a template with the box unticked, as the
        // click toggles it.
        QCOMPARE(fixture::byteAt(saved, 1, BYTE), 2);
        QCOMPARE(fixture::byteAt(saved, 17, 23), 1);
    }

private:
    // Starts from a fresh template, so all entries but k keep the template's values.
    HexImage withPedrin(int k, int type, int cc, int ch)
    {
        HexImage image = templateImage();
        setPedrin(image, k, type, cc, ch);
        return image;
    }
    // Changes the image in place and checks no range, which lets tests store values such as type
    // 80 or cc 200.
    static void setPedrin(HexImage &image, int k, int type, int cc, int ch)
    {
        fixture::setByte(image, pedrinType(k), BYTE, type);
        fixture::setByte(image, pedrinCc(k), BYTE, cc);
        fixture::setByte(image, pedrinCh(k), BYTE, ch);
    }

    bool load(const HexImage &image) { return test::loadThroughControlBar(*window, *tmp, image); }
    HexImage save() { return test::saveThroughControlBar(*window, *tmp); }

    void clickArrow() { test::click(child<QPushButton>(window.get(), QStringLiteral("button_pijl"))); }

    // Which inner panel stands in view.
    QString shownPanel() const
    {
        const bool pedal = child<QFrame>(window.get(), QStringLiteral("frame_act_as_exp"))->x() >= 0;
        const bool pedrin = child<QFrame>(window.get(), QStringLiteral("frame_pedrin_actions"))->x() >= 0;
        // Exactly one frame should be in view. Otherwise a word matching neither panel is
        // returned, so a comparison fails and names the state.
        if (pedal == pedrin)
            return pedal ? QStringLiteral("both") : QStringLiteral("neither");
        return pedal ? QStringLiteral("pedal") : QStringLiteral("pedrin");
    }

    QComboBox *list(int n) const
    {
        return child<QComboBox>(window.get(), QStringLiteral("combobox_cmd_pedrin_%1").arg(n));
    }
    // The widget names go by position, not meaning: the second caption is always the "ch" label,
    // even when it reads "#" as for "CC Value".
    QLabel *caption(int which, int n) const
    {
        return child<QLabel>(window.get(), QStringLiteral("label_%1_pedrin_%2").arg(which == 1 ? "cc" : "ch").arg(n));
    }
    // which is 1 for the first number and anything else for the second, so field(2, 3) finds
    // spinbox_ch_pedrin_3.
    NumberField *field(int which, int n) const
    {
        return child<NumberField>(window.get(),
                                  QStringLiteral("spinbox_%1_pedrin_%2").arg(which == 1 ? "cc" : "ch").arg(n));
    }

    // Declared before the window so that it is destroyed after it, the same order as in cleanup().
    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<MainWindow> window;
};

QTEST_MAIN(TestExpInput)
#include "test_exp_input.moc"
