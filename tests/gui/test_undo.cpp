// Undo and redo as a user meets them: every kind of change is one step that
// Ctrl+Z takes back and Ctrl+Shift+Z or Ctrl+Y brings again, on every panel
// at once; typed values are never lost; the title marks unsaved changes.
#include "panels/button_pages.h"
#include "widgets/command_row.h"
#include "widgets/drag.h"
#include "widgets/number_field.h"
#include "control_bar_files.h"
#include "history_fixture.h"
#include "panels/normal_press_panel.h"
#include "user_actions.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <functional>

using namespace bq;
using bq::test::child;

namespace {

// A table of user actions feeds one data-driven test, which performs an action, undoes it and
// redoes it, comparing the settings, the visible texts, the position in the undo stack and the
// modified mark at each stage. The remaining tests take up what the table cannot show: text typed
// but not committed, the button a value belongs to, focus inside a field, the title across a save,
// the file keys, and failed loads and saves. Each test and each table row gets a fresh window, so
// no history carries over.
struct Action {
    const char *name;
    std::function<void(MainWindow &)> run;
    bool loads = false; // what was loaded is the unmodified state
};

QLineEdit *npName(MainWindow &w) { return child<QLineEdit>(&w, QStringLiteral("entry_name_np")); }
template <typename W> W *named(MainWindow &w, const char *name) { return child<W>(&w, QLatin1String(name)); }

// Tab 1 holds the Exp. Input settings and tab 2 the Global ones.
void showTab(MainWindow &w, int tab) { test::mainNotebook(&w)->setCurrentIndex(tab); }

void typeAndReturn(QWidget *field, const QString &text)
{
    test::retype(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// The list is static, so the index the data function hands out names the same action in the test.
// An action added here must really change a setting and make exactly one undo step, or the test
// fails.
const std::vector<Action> &actions()
{
    static const std::vector<Action> all = {
        {"committed button", [](MainWindow &w) {
             // No Return here: clicking another button is what commits "WAH" to the first one. The
             // move to button index 2 must not count as a second step.
             test::retype(npName(w), QStringLiteral("WAH"));
             test::click(test::part<ButtonPages>(&w)->button_knop[2]);
         }},
        {"name with Return", [](MainWindow &w) { typeAndReturn(npName(w), QStringLiteral("DLY")); }},
        {"command choice", [](MainWindow &w) {
             QVERIFY(test::choose(test::part<NormalPressPanel>(&w)->rows[1]->commandList, QStringLiteral("Page")));
         }},
        {"arrow step", [](MainWindow &w) { QTest::keyClick(test::part<NormalPressPanel>(&w)->rows[0]->field1, Qt::Key_Up); }},
        {"colour", [](MainWindow &w) { QVERIFY(test::choose(test::part<NormalPressPanel>(&w)->combobox_kleur_np, QStringLiteral("red"))); }},
        {"group", [](MainWindow &w) { test::click(test::part<NormalPressPanel>(&w)->radiobutton_group_np[3]); }},
        {"steps", [](MainWindow &w) { test::click(test::part<NormalPressPanel>(&w)->checkbutton_steps_np); }},
        {"page name", [](MainWindow &w) { typeAndReturn(test::part<ButtonPages>(&w)->entry_page_name[0], QStringLiteral("SONG A")); }},
        {"page colour", [](MainWindow &w) {
             QVERIFY(test::choose(test::part<ButtonPages>(&w)->combobox_page_kleur[0], QStringLiteral("green")));
         }},
        {"drag: swap", [](MainWindow &w) {
             // The same right-button drag does three things: without a modifier it swaps, with
             // Shift it copies the colour, with Ctrl it copies everything.
             test::drag(test::part<ButtonPages>(&w)->button_knop[0], Qt::RightButton, ButtonPages::button_position[4]);
         }},
        {"drag: colour copy", [](MainWindow &w) {
             test::drag(test::part<ButtonPages>(&w)->button_knop[1], Qt::RightButton, ButtonPages::button_position[0], Qt::ShiftModifier);
         }},
        {"drag: full copy", [](MainWindow &w) {
             test::drag(test::part<ButtonPages>(&w)->button_knop[0], Qt::RightButton, ButtonPages::button_position[5],
                        Qt::ControlModifier);
         }},
        {"Pedrin command", [](MainWindow &w) {
             // The tab is brought up first because the control sits on it; switching tabs must not
             // add a step of its own.
             showTab(w, 1);
             QVERIFY(test::choose(named<QComboBox>(w, "combobox_cmd_pedrin_2"), QStringLiteral("Page")));
         }},
        {"pedal value typed", [](MainWindow &w) {
             showTab(w, 1);
             typeAndReturn(named<QAbstractSpinBox>(w, "spinbox_exp1_max_cc"), QStringLiteral("100"));
         }},
        {"global check", [](MainWindow &w) {
             showTab(w, 2);
             test::click(named<QCheckBox>(w, "checkbutton_global_reset_steps"));
         }},
        {"global arrow", [](MainWindow &w) {
             showTab(w, 2);
             QTest::keyClick(named<QAbstractSpinBox>(w, "spinbox_global_midi_channel"), Qt::Key_Up);
         }},
        {"global radio", [](MainWindow &w) {
             showTab(w, 2);
             test::click(named<QRadioButton>(w, "radiobutton_global_long_press_1"));
         }},
        {"load from computer", [](MainWindow &w) {
             // The template with one byte changed, so that the loaded settings differ from those
             // at the start. The true after this action tells the test that a load leaves the
             // window unmodified.
             QTemporaryDir tmp;
             HexImage other = fixture::templateImage();
             fixture::setByte(other, 0, 24, 'Z'); // first letter of the first name
             QVERIFY(test::loadThroughControlBar(w, tmp, other));
         }, true},
    };
    return all;
}

} // namespace

class TestUndo : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> w;
    QTemporaryDir tmp;

    // The index counts the steps now in force: it drops by one with an undo and rises again with a
    // redo, whereas the stack's count would stay the same.
    int steps() { return w->document().undoStack().index(); }

private slots:
    void init()
    {
        w = test::startedWindow();
        // Shortcuts and focus work only in an active window, so the tests wait for that.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    void cleanup() { w.reset(); }

    void eachKindOfChangeIsOneStep_data()
    {
        QTest::addColumn<int>("action");
        // The row carries only the position in the list; the action's name labels it in the test
        // report.
        for (int i = 0; i < int(actions().size()); ++i)
            QTest::newRow(actions()[i].name) << i;
    }
    void eachKindOfChangeIsOneStep()
    {
        QFETCH(int, action);
        const Action &a = actions()[action];
        // A copy, because the document's own model changes under the action.
        const Model before = w->document().model;
        // Compared with the screen after the undo, which must be read with the same second
        // argument; the pair after the action and the redo uses the default instead.
        const QStringList shownBefore = test::screen(w.get(), false);
        const int stepsBefore = steps();

        a.run(*w);
        // Guards against an action that did nothing, for which the undo checks below would prove
        // little.
        QVERIFY(!w->document().model.sameSettings(before));
        QCOMPARE(steps(), stepsBefore + 1);
        const Model after = w->document().model;
        const QStringList shownAfter = test::screen(w.get());
        // An edit marks the window; a load does not, as the loaded state is the new unmodified
        // one.
        QCOMPARE(w->isWindowModified(), !a.loads);

        // Everything shows the state before, and the panel still shows the
        // button the user is on.
        const int knop = w->document().model.knop;
        // The button is noted after the action because the action may have changed it. For
        // "committed button" it is 2, and after the undo the panel must show the old name of
        // button 2, not go back to button 0.
        test::pressUndo(w.get());
        QVERIFY(w->document().model.sameSettings(before));
        QCOMPARE(test::screen(w.get(), false), shownBefore);
        QCOMPARE(w->document().model.knop, knop);
        QCOMPARE(npName(*w)->text(), before.ias[knop].name);
        // The reverse of the check above: undoing an edit returns to the unmodified state, while
        // undoing a load leaves it.
        QCOMPARE(w->isWindowModified(), a.loads);

        test::pressRedo(w.get());
        QVERIFY(w->document().model.sameSettings(after));
        QCOMPARE(test::screen(w.get()), shownAfter);

        // A second round for the other redo key. The index goes +1, 0, +1, 0, +1 from its start,
        // so it ends one above where it began.
        test::pressUndo(w.get());
        test::pressRedoY(w.get());
        QVERIFY(w->document().model.sameSettings(after));
        QCOMPARE(steps(), stepsBefore + 1);
    }

    // A name typed without Return is not in the settings yet: Ctrl+Z first
    // makes it a step of its own and takes that back, so redo restores it.
    void typedNameMeetsUndo()
    {
        const QString old = w->document().model.ias[0].name;
        npName(*w)->setFocus();
        // Left without Return on purpose, so the model still has the old name when Ctrl+Z arrives.
        test::retype(npName(*w), QStringLiteral("FUZZ"));
        test::pressUndo(w.get());
        QCOMPARE(w->document().model.ias[0].name, old);
        QCOMPARE(npName(*w)->text(), old);
        test::pressRedoY(w.get());
        QCOMPARE(w->document().model.ias[0].name, QStringLiteral("FUZZ"));
        QCOMPARE(test::part<ButtonPages>(&*w)->label_lcd[0]->text(), QStringLiteral("FUZZ"));
    }

    // Undo keeps the button the user is on; typed values land on the
    // button they were typed for, never on the one shown after an undo.
    void typedValuesLandOnTheirButton()
    {
        // Indexes count from 0 and labels from 1: button_knop[3] is IA 4.
        test::click(test::part<ButtonPages>(&*w)->button_knop[3]);
        QVERIFY(test::choose(test::part<NormalPressPanel>(&*w)->combobox_kleur_np, QStringLiteral("blue")));
        test::retype(npName(*w), QStringLiteral("CHO"));
        test::click(test::part<ButtonPages>(&*w)->button_knop[4]); // commits "CHO" into IA 4
        QCOMPARE(w->document().model.ias[3].name, QStringLiteral("CHO"));
        // Colour and name are two steps, so one undo takes back "CHO" and leaves the blue, colour
        // number 3.
        test::pressUndo(w.get());
        QVERIFY(w->document().model.ias[3].name != QLatin1String("CHO"));
        QCOMPARE(w->document().model.ias[3].color, 3);
        // The panel stays on index 4, which is IA 5, although the undone change belonged to IA 4.
        QCOMPARE(w->document().model.knop, 4);
        QCOMPARE(child<QLabel>(w.get(), QStringLiteral("label_ia_np"))->text(), QStringLiteral("IA 5"));
        QVERIFY(w->document().model.ias[4].name != QLatin1String("CHO"));
    }

    // The undo keys act on the settings even while a text field has focus.
    void keysWorkInsideATextField()
    {
        QLineEdit *page = test::part<ButtonPages>(&*w)->entry_page_name[1];
        page->setFocus();
        typeAndReturn(page, QStringLiteral("VERSE"));
        QCOMPARE(w->document().model.pages[1].name, QStringLiteral("VERSE"));
        // Return must leave the focus in the field; otherwise the undo below would not be tested
        // from inside a text field, which has an undo of its own.
        QCOMPARE(QApplication::focusWidget(), page);
        test::pressUndo(w.get());
        QCOMPARE(w->document().model.pages[1].name, QStringLiteral("PAGE 2"));
        QCOMPARE(page->text(), QStringLiteral("PAGE 2"));
    }

    // The mark goes with a save and comes back with an undo past it.
    void modifiedMarkFollowsSaveAndUndo()
    {
        const QString title = QStringLiteral("Brisko Quarnel v 1.01 - build 230702");
        QCOMPARE(test::shownTitle(w.get()), title);
        QVERIFY(test::choose(test::part<NormalPressPanel>(&*w)->combobox_kleur_np, QStringLiteral("yellow")));
        QCOMPARE(test::shownTitle(w.get()), title + QLatin1Char('*'));
        // The save makes the state after one step the unmodified one. The undo then moves off it
        // and the star appears; the redo moves back and it goes.
        test::saveThroughControlBar(*w, tmp);
        QCOMPARE(test::shownTitle(w.get()), title);
        test::pressUndo(w.get());
        QCOMPARE(test::shownTitle(w.get()), title + QLatin1Char('*'));
        test::pressRedo(w.get());
        QCOMPARE(test::shownTitle(w.get()), title);
    }

    // Ctrl+O and Ctrl+S do what the two buttons do, and the buttons say so.
    void fileKeys()
    {
        auto *load = child<QPushButton>(w.get(), QStringLiteral("button_load_from_computer"));
        auto *save = child<QPushButton>(w.get(), QStringLiteral("button_save_to_computer"));
        QVERIFY(load->toolTip().contains(QStringLiteral("Ctrl+O")));
        QVERIFY(save->toolTip().contains(QStringLiteral("Ctrl+S")));
        QVERIFY(test::choose(test::part<NormalPressPanel>(&*w)->combobox_kleur_np, QStringLiteral("purple")));
        // Read from the model, so the test does not depend on the number behind the colour's name.
        const int purple = w->document().model.ias[0].color;
        const QString path = tmp.filePath(QStringLiteral("keys.hex"));
        dialogs::setNextFileName(path);
        QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
        // value(0) gives an empty entry when nothing was shown, so the comparison fails instead of
        // reading past the list.
        QCOMPARE(dialogs::takeShown().value(0).text, QStringLiteral("Saved to computer"));
        QVERIFY(!w->isWindowModified());
        HexImage other = fixture::templateImage();
        const QString otherPath = tmp.filePath(QStringLiteral("other.hex"));
        fixture::setByte(other, 0, 24, 'Q');
        QVERIFY(fixture::writeFile(otherPath, fixture::joined(other.newLines)));
        dialogs::setNextFileName(otherPath);
        // No answer is queued, as the save has just left nothing unsaved to ask about.
        QTest::keyClick(w.get(), Qt::Key_O, Qt::ControlModifier);
        QVERIFY(w->document().model.ias[0].name.startsWith(QLatin1Char('Q')));
        // Loading the first file again brings the purple back, which shows that Ctrl+S really
        // wrote it.
        dialogs::setNextFileName(path);
        QTest::keyClick(w.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(w->document().model.ias[0].color, purple);
    }

    // A refused file and a failed save leave the history as it was.
    void failuresLeaveTheHistory()
    {
        // Leaves one unsaved step, which makes the load ask its question and gives the history
        // something to lose.
        QVERIFY(test::choose(test::part<NormalPressPanel>(&*w)->combobox_kleur_np, QStringLiteral("red")));
        const int before = steps();
        const QString bad = tmp.filePath(QStringLiteral("bad.hex"));
        QVERIFY(fixture::writeFile(bad, "not a settings file\n"));
        // Discard lets the load go on to the bad file. The file is refused, so the edit must
        // survive even though the user agreed to drop it.
        dialogs::queueAnswer(QMessageBox::Discard);
        dialogs::setNextFileName(bad);
        test::click(child<QPushButton>(w.get(), QStringLiteral("button_load_from_computer")));
        QCOMPARE(dialogs::takeShown().size(), 2); // the question, then the refusal
        dialogs::setNextFileName(tmp.filePath(QStringLiteral("missing/out.hex"))); // no such folder
        test::click(child<QPushButton>(w.get(), QStringLiteral("button_save_to_computer")));
        QCOMPARE(dialogs::takeShown().size(), 1);
        QCOMPARE(steps(), before);
        QVERIFY(w->isWindowModified());
        test::pressUndo(w.get());
        // The template is decoded separately to learn the original colour, so the last check shows
        // that the step kept through both failures can still be undone.
        Model fresh;
        QVERIFY(loaddata(fixture::templateImage(), fresh).decoded);
        QCOMPARE(w->document().model.ias[0].color, fresh.ias[0].color);
    }
};

QTEST_MAIN(TestUndo)
#include "test_undo.moc"
