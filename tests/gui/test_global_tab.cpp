// The Global tab driven as a user would, with files loaded and saved through
// the control bar: values the controls cannot show as such stay untouched.
#include "control_bar_files.h"
#include "image_fixture.h"
#include "user_actions.h"
#include "window_fixture.h"

#include "widgets/number_field.h"

#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace bq;
using bq::test::child;

namespace {

// Byte 23 of these records.
constexpr int PRESET_OFFSET = 1;
constexpr int RESET_STEPS = 2;
constexpr int LONG_PRESS = 4;
constexpr int RESET_LCD = 9;
constexpr int START_PAGE = 11;
constexpr int LOOPER_PAGE = 8;
constexpr int MIDI_CHANNEL = 6;
constexpr int START_PRESET = 14;
// Passed with a record number to fixture::setByte and fixture::byteAt, so each test sets and reads
// back the same single byte of the image.
constexpr int BYTE23 = 23;
// Byte 22 of these records.
constexpr int CALIB_MIN = 13;
constexpr int CALIB_MAX = 14;
constexpr int BYTE22 = 22;

using fixture::templateImage;

// The control's place in the image.
struct Place {
    int record;
    int byte;
};
// Lets the data-driven tests name a control and derive from it the byte to preset before loading
// and to check after saving. A name missing from the table yields a value-initialized Place,
// record 0 and byte 0, with no error, so a control added to a data table needs its entry here too.
Place placeOf(const QString &control)
{
    static const QHash<QString, Place> places = {
        {"checkbutton_global_preset_offset", {PRESET_OFFSET, BYTE23}},
        {"checkbutton_global_reset_steps", {RESET_STEPS, BYTE23}},
        {"spinbox_global_start_page", {START_PAGE, BYTE23}},
        {"spinbox_global_looper_page", {LOOPER_PAGE, BYTE23}},
        {"spinbox_global_reset_lcd", {RESET_LCD, BYTE23}},
        {"spinbox_global_midi_channel", {MIDI_CHANNEL, BYTE23}},
        {"spinbox_global_start_preset", {START_PRESET, BYTE23}},
        {"spinbox_global_exp1_min", {CALIB_MIN, BYTE22}},
        {"spinbox_global_exp1_max", {CALIB_MAX, BYTE22}},
    };
    return places.value(control);
}

} // namespace

class TestGlobalTab : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around every data row, not just around every test function, so
    // no row sees edits or files left by the one before.
    void init()
    {
        tmp = std::make_unique<QTemporaryDir>();
        window = test::startedWindow();
        // The page with the controls has to be current before simulated clicks and keys are sent
        // to them.
        test::mainNotebook(&*window)->setCurrentIndex(2);
    }
    void cleanup()
    {
        // The window goes first, while the directory its files were loaded from still exists;
        // resetting the QTemporaryDir deletes that directory.
        window.reset();
        tmp.reset();
        dialogs::takeShown();
    }

    // Loads four values that their controls cannot represent and saves without touching anything.
    // The bytes must come back as loaded, neither clamped to a limit nor normalized to 0 or 1.
    void valuesOutOfRangeAreShownAndSavedUnchanged()
    {
        HexImage image = templateImage();
        fixture::setByte(image, START_PAGE, BYTE23, 9);
        fixture::setByte(image, RESET_STEPS, BYTE23, 5);
        fixture::setByte(image, LONG_PRESS, BYTE23, 2);
        fixture::setByte(image, RESET_LCD, BYTE23, 200);
        QVERIFY(load(image));

        QCOMPARE(number("spinbox_global_start_page")->text(), QStringLiteral("9"));
        QCOMPARE(number("spinbox_global_reset_lcd")->text(), QStringLiteral("200"));
        // Only 1 counts as ticked, so the stored 5 shows as an empty box.
        QVERIFY(!check("checkbutton_global_reset_steps")->isChecked());
        // The two buttons stand for 0 and 1; the stored 2 matches neither, so the group shows no
        // selection.
        QVERIFY(!radio(0)->isChecked());
        QVERIFY(!radio(1)->isChecked());

        const HexImage saved = save();
        QCOMPARE(fixture::byteAt(saved, START_PAGE, BYTE23), 9);
        QCOMPARE(fixture::byteAt(saved, RESET_STEPS, BYTE23), 5);
        QCOMPARE(fixture::byteAt(saved, LONG_PRESS, BYTE23), 2);
        QCOMPARE(fixture::byteAt(saved, RESET_LCD, BYTE23), 200);
    }

    void clickingACheckButton_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("tickShown");
        QTest::addColumn<int>("afterClick");
        for (const char *control : {"checkbutton_global_preset_offset", "checkbutton_global_reset_steps"}) {
            QTest::addRow("%s 0", control) << control << 0 << false << 1;
            QTest::addRow("%s 1", control) << control << 1 << true << 0;
            // The 5 is shown unticked, so the first click ticks the box and replaces the value
            // with 1, exactly as it would from 0.
            QTest::addRow("%s 5", control) << control << 5 << false << 1;
        }
    }
    void clickingACheckButton()
    {
        QFETCH(QString, control);
        QFETCH(int, stored);
        QFETCH(bool, tickShown);
        QFETCH(int, afterClick);
        const Place place = placeOf(control);
        HexImage image = templateImage();
        fixture::setByte(image, place.record, place.byte, stored);
        QVERIFY(load(image));
        QCOMPARE(check(control)->isChecked(), tickShown);

        QTest::mouseClick(check(control), Qt::LeftButton);
        // The tick and the saved byte are checked against the same expected value: from a stored
        // 1, the click must both clear the box and save 0.
        QCOMPARE(check(control)->isChecked(), afterClick == 1);
        QCOMPARE(fixture::byteAt(save(), place.record, place.byte), afterClick);
    }

    void clickingLongPressRadioButtons_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QList<int>>("clicks"); // 0 "short", 1 "long"
        QTest::addColumn<int>("result");
        QTest::newRow("neither, long") << 2 << QList<int>{1} << 1;
        QTest::newRow("neither, short") << 2 << QList<int>{0} << 0;
        QTest::newRow("short, long") << 0 << QList<int>{1} << 1;
        QTest::newRow("long, short") << 1 << QList<int>{0} << 0;
        // Clicking the selected button again must not clear it, unlike a check box.
        QTest::newRow("long clicked again stays long") << 1 << QList<int>{1, 1} << 1;
        QTest::newRow("back and forth") << 0 << QList<int>{1, 0, 1} << 1;
    }
    void clickingLongPressRadioButtons()
    {
        QFETCH(int, stored);
        QFETCH(QList<int>, clicks);
        QFETCH(int, result);
        HexImage image = templateImage();
        fixture::setByte(image, LONG_PRESS, BYTE23, stored);
        QVERIFY(load(image));
        // For a stored 2 both comparisons expect false, which confirms that the "neither" rows
        // really start without a selection.
        QCOMPARE(radio(0)->isChecked(), stored == 0);
        QCOMPARE(radio(1)->isChecked(), stored == 1);

        // The click goes 8 pixels from the left edge at mid-height, to land on the button's
        // indicator. The default position is the widget's centre, which can lie beyond the label,
        // where a radio button ignores clicks.
        for (int value : clicks)
            QTest::mouseClick(radio(value), Qt::LeftButton, {}, QPoint(8, radio(value)->height() / 2));
        QCOMPARE(radio(0)->isChecked(), result == 0);
        QCOMPARE(radio(1)->isChecked(), result == 1);
        QCOMPARE(fixture::byteAt(save(), LONG_PRESS, BYTE23), result);
    }

    // The rows pin down one rule: a step towards the range from outside lands on the nearest
    // limit, and a step away from it does nothing. With a range of 1 to 6, a stored 9 goes down to
    // 6 rather than 8, and stays 9 on an up step.
    void arrowsStepWithinTheRange_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("stored");
        // The key travels as an int because the column is declared as one; the test casts it back
        // to Qt::Key.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("start page stops at 6") << "spinbox_global_start_page" << 6 << int(Qt::Key_Up) << 6;
        QTest::newRow("start page stops at 1") << "spinbox_global_start_page" << 1 << int(Qt::Key_Down) << 1;
        QTest::newRow("start page 9 steps down onto 6") << "spinbox_global_start_page" << 9 << int(Qt::Key_Down) << 6;
        QTest::newRow("start page 9 does not step up") << "spinbox_global_start_page" << 9 << int(Qt::Key_Up) << 9;
        QTest::newRow("start page 0 steps up onto 1") << "spinbox_global_start_page" << 0 << int(Qt::Key_Up) << 1;
        QTest::newRow("start page 0 does not step down") << "spinbox_global_start_page" << 0 << int(Qt::Key_Down) << 0;
        QTest::newRow("reset LCD 200 steps down onto 10") << "spinbox_global_reset_lcd" << 200 << int(Qt::Key_Down) << 10;
        QTest::newRow("looper page stops at 0") << "spinbox_global_looper_page" << 0 << int(Qt::Key_Down) << 0;
        QTest::newRow("midi channel stops at 16") << "spinbox_global_midi_channel" << 16 << int(Qt::Key_Up) << 16;
        QTest::newRow("calibration stops at 255") << "spinbox_global_exp1_max" << 255 << int(Qt::Key_Up) << 255;
        QTest::newRow("calibration stops at 0") << "spinbox_global_exp1_min" << 0 << int(Qt::Key_Down) << 0;
        QTest::newRow("start preset steps up") << "spinbox_global_start_preset" << 126 << int(Qt::Key_Up) << 127;
    }
    void arrowsStepWithinTheRange()
    {
        QFETCH(QString, control);
        QFETCH(int, stored);
        QFETCH(int, key);
        QFETCH(int, result);
        const Place place = placeOf(control);
        HexImage image = templateImage();
        fixture::setByte(image, place.record, place.byte, stored);
        QVERIFY(load(image));

        QTest::keyClick(number(control), Qt::Key(key));
        QCOMPARE(number(control)->value(), result);
        QCOMPARE(fixture::byteAt(save(), place.record, place.byte), result);
    }

    // Typing is not bound by the limits that stop the arrows: 200 is far above 6, yet it must
    // reach both the model and the saved byte.
    void aTypedNumberIsStoredAsTyped()
    {
        QVERIFY(load(templateImage()));
        test::retype(number("spinbox_global_start_page"), QStringLiteral("200"));
        // Checked before saving, so the edit must already be in the document and not be picked up
        // only by the save.
        QCOMPARE(window->document().model.settings.var_global_start_page, 200);
        QCOMPARE(fixture::byteAt(save(), START_PAGE, BYTE23), 200);
    }

    void groupsMoveRightOnMacOs_data()
    {
        QTest::addColumn<bool>("mac");
        QTest::addColumn<int>("offset");
        QTest::newRow("Windows") << false << 0;
        QTest::newRow("macOS") << true << 25;
    }
    void groupsMoveRightOnMacOs()
    {
        QFETCH(bool, mac);
        QFETCH(int, offset);
        const QString dir = QStringLiteral(BQ_BUILD_DIR);
        // Replaces the window made by init, since the platform is chosen at start-up. The new
        // window is built before the assignment destroys the old one.
        window = test::startedWindow(mac ? Platform::macColumn(dir) : Platform::windowsColumn(dir));
        // Only the x coordinate depends on the platform: with the offset of 25 this frame starts
        // at 125 and the other two at 495, while y and the sizes stay the same.
        QCOMPARE(child<QFrame>(window.get(), QStringLiteral("frame_misc"))->geometry(),
                 QRect(100 + offset, 100, 280, 260));
        QCOMPARE(child<QFrame>(window.get(), QStringLiteral("frame_external_device"))->geometry(),
                 QRect(470 + offset, 100, 280, 130));
        QCOMPARE(child<QFrame>(window.get(), QStringLiteral("frame_expr_calibration"))->geometry(),
                 QRect(470 + offset, 280, 280, 80));
    }

private:
    // The control is looked up by object name on every call, so the helpers keep working after a
    // test replaces the window.
    QCheckBox *check(const QString &name) const { return child<QCheckBox>(window.get(), name); }
    NumberField *number(const QString &name) const { return child<NumberField>(window.get(), name); }
    // The stored value is the suffix of the object name, so radio(0) is "short" and radio(1) is
    // "long".
    QRadioButton *radio(int value) const
    {
        return child<QRadioButton>(window.get(), QStringLiteral("radiobutton_global_long_press_%1").arg(value));
    }

    // Returns the outcome instead of checking it here, because a failing QVERIFY only returns from
    // the function it stands in; the test itself must stop.
    bool load(const HexImage &image) { return test::loadThroughControlBar(*window, *tmp, image); }
    HexImage save() { return test::saveThroughControlBar(*window, *tmp); }

    // Declared before the window so that implicit destruction, which runs in reverse order, also
    // removes the window first.
    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<MainWindow> window;
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// after it.
QTEST_MAIN(TestGlobalTab)
#include "test_global_tab.moc"
