// The page tabs: clicks select entries, page names and colours are bound,
// and drags swap or copy entries.
#include "panels/button_pages.h"
#include "widgets/command_row.h"
#include "widgets/drag.h"
#include "panels/normal_press_panel.h"
#include "user_actions.h"
#include "window_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

using namespace bq;
using bq::test::child;
using bq::test::retype;

namespace {

// Two entries that differ in every field, so any mix-up shows.
IA entry(const char *name, int base)
{
    // Every field follows from base, so the two entries can be told apart by any of them: 10 gives
    // colour 4, group 3, steps 0 and commands numbered from 10 with last value 11, while 41 gives
    // colour 5, group 2, steps 1 and commands numbered from 41 with last value 10.
    IA ia;
    ia.name = QLatin1String(name);
    for (int s = 0; s < SLOTS; ++s)
        ia.cmd[s] = Cmd{s == 0 ? TYPE_CCONOFF : TYPE_CCVALUE, base + s, base % 16 + 1};
    ia.steps = base % 2;
    ia.color = 3 + base % 3;
    ia.group = 1 + base % 4;
    return ia;
}

// What a drop has to do to entries 0 and 1; the modifier keys and the overlap with the second
// button's place decide which.
enum class Drop { Nothing, Swap, FullCopy, ColourCopy };

} // namespace

// Lets Drop be a QTest data column that QFETCH reads back; the macro has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Drop)

class TestButtonPages : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> w;
    // Copies of what init() puts into entries 0 and 1, kept apart from the model so that checks
    // compare with the starting values.
    IA source, target;

    ButtonPages *pages() { return test::part<ButtonPages>(&*w); }
    QString ia_np() { return child<QLabel>(w.get(), "label_ia_np")->text(); }
    QLineEdit *nameEntry() { return child<QLineEdit>(w.get(), "entry_name_np"); }

private slots:
    // QTest calls this before each test function and each data row, so edits do not carry over.
    // The entries go straight into the model, so showDecoded() has to come after them for the
    // widgets to show them.
    void init()
    {
        w = test::startedWindow();
        source = entry("SRC", 10);
        target = entry("TGT", 41);
        w->document().model.ias[0] = source;
        w->document().model.ias[1] = target;
        w->document().showDecoded();
    }
    void cleanup() { w.reset(); }

    void clickCommitsShownEntryAndShowsAnother()
    {
        // Typing alone does not store the name; the click on the third button has to put it into
        // entry 0 before entry 2 is shown, or "Abc" would be lost or land in the wrong entry.
        retype(nameEntry(), QStringLiteral("Abc"));
        test::click(pages()->button_knop[2]);
        QCOMPARE(w->document().model.ias[0].name, QStringLiteral("Abc"));
        QCOMPARE(pages()->label_knop_name[0]->text(), QStringLiteral("Abc"));
        QCOMPARE(pages()->label_lcd[0]->text(), QStringLiteral("Abc"));
        // The label counts from 1 and model.knop from 0, so "IA 3" goes with 2.
        QCOMPARE(ia_np(), QStringLiteral("IA 3"));
        QCOMPARE(nameEntry()->text(), w->document().model.ias[2].name);
        QCOMPARE(w->document().model.knop, 2);
    }

    void buttonOnAnotherPage()
    {
        QTabBar *bar = pages()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        QCOMPARE(pages()->currentIndex(), 1);
        QCOMPARE(w->document().model.knop, 0); // switching pages selects nothing
        // A page holds six buttons, so index 11 is the last one on the second page.
        test::click(pages()->button_knop[11]);
        QCOMPARE(ia_np(), QStringLiteral("IA 12"));
        QCOMPARE(w->document().model.knop, 11);
    }

    void pageNameCutAtReturn()
    {
        QLineEdit *entry = pages()->entry_page_name[2];
        retype(entry, QStringLiteral("ABCDEFGHIJKLMNOP"));
        // The model follows the typing with all 16 characters; Return then cuts both the field and
        // the model to 12.
        QCOMPARE(w->document().model.pages[2].name, QStringLiteral("ABCDEFGHIJKLMNOP"));
        QTest::keyClick(entry, Qt::Key_Return);
        QCOMPARE(entry->text(), QStringLiteral("ABCDEFGHIJKL"));
        QCOMPARE(w->document().model.pages[2].name, QStringLiteral("ABCDEFGHIJKL"));
    }

    void pageNameWithoutReturnSavedCut()
    {
        retype(pages()->entry_page_name[4], QStringLiteral("ABCDEFGHIJKLMNOP"));
        QCOMPARE(pages()->entry_page_name[4]->text(), QStringLiteral("ABCDEFGHIJKLMNOP"));
        // The field still shows 16 characters, so the cut to 12 has to happen on the way through
        // the image. Decoding into a fresh Model shows what was stored, not what the window holds.
        updatedata(w->document().image, w->document().model);
        Model reread;
        QVERIFY(loaddata(w->document().image, reread).decoded);
        QCOMPARE(reread.pages[4].name, QStringLiteral("ABCDEFGHIJKL"));
    }

    void pageColourChoice()
    {
        QVERIFY(test::choose(pages()->combobox_page_kleur[3], QStringLiteral("blue")));
        QCOMPARE(w->document().model.pages[3].color, 3);
        QCOMPARE(test::drawnColour(pages()->label_page_kleurkleur[3]), QColor("#1E90FF"));
        updatedata(w->document().image, w->document().model);
        Model reread;
        QVERIFY(loaddata(w->document().image, reread).decoded);
        QCOMPARE(reread.pages[3].color, 3);
    }

    void drop_data()
    {
        QTest::addColumn<QPoint>("offset"); // from button 1's place
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<Drop>("expected");
        const int none = Qt::NoModifier, shift = Qt::ShiftModifier, control = Qt::ControlModifier;
        QTest::newRow("plain: swap") << QPoint(0, 0) << none << Drop::Swap;
        // Buttons are 42 pixels wide and high, so an offset of 41 both ways leaves one shared
        // pixel, which is enough for a drop. At 42, as in the "touching" rows, the edges only meet
        // and nothing is dropped.
        QTest::newRow("one pixel overlap: swap") << QPoint(41, -41) << none << Drop::Swap;
        QTest::newRow("control: full copy") << QPoint(5, 5) << control << Drop::FullCopy;
        QTest::newRow("shift: colour copy") << QPoint(-5, 0) << shift << Drop::ColourCopy;
        QTest::newRow("shift and control: colour copy") << QPoint(0, 5) << (shift | control) << Drop::ColourCopy;
        QTest::newRow("touching right edge") << QPoint(42, 0) << none << Drop::Nothing;
        QTest::newRow("touching top edge") << QPoint(0, -42) << control << Drop::Nothing;
        QTest::newRow("nowhere near") << QPoint(60, -150) << none << Drop::Nothing;
    }
    void drop()
    {
        QFETCH(QPoint, offset);
        QFETCH(int, modifiers);
        QFETCH(Drop, expected);
        const auto before = w->document().model.ias;
        // A name typed without Return goes into the shown entry before a
        // drop moves entries, as a press would put it there.
        retype(nameEntry(), QStringLiteral("Kept"));
        test::drag(pages()->button_knop[0], Qt::RightButton, ButtonPages::button_position[1] + offset,
                   Qt::KeyboardModifiers(modifiers));

        // The button goes back to its place in every row: a drop changes the entries, not the
        // layout of the buttons.
        QCOMPARE(pages()->button_knop[0]->pos(), ButtonPages::button_position[0]);
        const bool dropped = expected != Drop::Nothing;
        // Only a drop stores the typed name. Without one, entry 0 must still be "SRC" although the
        // field reads "Kept"; after a swap, entry 0 is "TGT" and entry 1 is "Kept".
        IA typed = source;
        if (dropped)
            typed.name = QStringLiteral("Kept");
        IA expected0 = typed, expected1 = target;
        switch (expected) {
        case Drop::Nothing: break;
        case Drop::Swap: std::swap(expected0, expected1); break;
        case Drop::FullCopy: expected1 = typed; break;
        // The target keeps its name and commands; just its colour goes from 5 to 4.
        case Drop::ColourCopy: expected1.color = typed.color; break;
        }
        QVERIFY(w->document().model.ias[0] == expected0);
        QVERIFY(w->document().model.ias[1] == expected1);
        for (int k = 2; k < MAX4; ++k)
            QVERIFY(w->document().model.ias[k] == before[k]);
        for (int k : {0, 1}) {
            const IA &ia = w->document().model.ias[k];
            QCOMPARE(pages()->label_knop_name[k]->text(), ia.name);
            QCOMPARE(pages()->label_lcd[k]->text(), ia.name);
            QCOMPARE(pages()->label_knop_name[k]->palette().color(QPalette::WindowText),
                     QColor(w->platform().swatch(ia.color)));
        }
        // A drop selects the button dropped on, so the name field then shows entry 1; otherwise
        // the first button stays selected.
        QCOMPARE(w->document().model.knop, dropped ? 1 : 0);
        QCOMPARE(ia_np(), dropped ? QStringLiteral("IA 2") : QStringLiteral("IA 1"));
        QCOMPARE(nameEntry()->text(), dropped ? w->document().model.ias[1].name : QStringLiteral("Kept"));
        QVERIFY(!w->document().model.blocksavecurrentsettings);
    }

    // The copy owns its command records: editing it leaves the source alone.
    void fullCopyIsIndependent()
    {
        test::drag(pages()->button_knop[0], Qt::RightButton, ButtonPages::button_position[1], Qt::ControlModifier);
        // The command rows edit the selected entry, so the copy has to be selected here for the
        // choice below to reach it and not the source.
        QCOMPARE(w->document().model.knop, 1);
        QVERIFY(test::choose(test::part<NormalPressPanel>(&*w)->rows[0]->commandList, QStringLiteral("Page")));
        QCOMPARE(w->document().model.ias[1].cmd[0].type, int(TYPE_PAGE_NUMBER));
        QVERIFY(w->document().model.ias[0] == source);
    }

    void rightButtonNeverClicksLeftNeverDrags()
    {
        FootswitchButton *button = pages()->button_knop[2];
        test::drag(button, Qt::RightButton, button->pos());
        QCOMPARE(w->document().model.knop, 0);
        QCOMPARE(ia_np(), QStringLiteral("IA 1"));

        // The left button is dragged right onto the second button's place, where a right-drag
        // would have swapped the entries.
        test::drag(button, Qt::LeftButton, ButtonPages::button_position[1]);
        QCOMPARE(button->pos(), ButtonPages::button_position[2]);
        QVERIFY(w->document().model.ias[1] == target);
    }

    void buttonFollowsThePointerWhileDragged()
    {
        FootswitchButton *button = pages()->button_knop[3];
        const QPoint grab(7, 9);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(grab), button->mapToGlobal(QPointF(grab)),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        // This point is relative to the button before it moves. The button shifts by the pointer's
        // travel of (30, 40) from the grab point, so (7, 9) must not show up in its position.
        const QPoint at(grab + QPoint(30, 40));
        QMouseEvent move(QEvent::MouseMove, QPointF(at), button->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(button, &move);
        QCOMPARE(button->pos(), ButtonPages::button_position[3] + QPoint(30, 40));
        // Drawn above the other widgets of the page while it moves.
        QCOMPARE(button->parentWidget()->children().last(), button);
        // The button has moved along with the pointer, so the same grab point now maps to where
        // the pointer already is, and the release adds no movement.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(grab), button->mapToGlobal(QPointF(grab)),
                            Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(button, &release);
        QCOMPARE(button->pos(), ButtonPages::button_position[3]);
    }
};

QTEST_MAIN(TestButtonPages)
#include "test_button_pages.moc"
