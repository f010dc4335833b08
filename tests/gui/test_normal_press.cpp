// The normal-press panel: handlers that store at once, the commit with its
// clamps, and the presentation of each command row.
#include "panels/button_pages.h"
#include "widgets/command_row.h"
#include "widgets/drag.h"
#include "panels/normal_press_panel.h"
#include "widgets/number_field.h"
#include "user_actions.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace bq;
using bq::test::child;
using bq::test::choose;
using bq::test::retype;

// The cases separate two ways into the model: handlers that store at once (command choice, arrow
// steps, colour, steps, group) and typed text, which waits for a commit. Each case starts from a
// fresh window, edits entry 0 or writes the model directly, and then compares widgets with stored
// slots.
class TestNormalPress : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> w;

    // Looked up through w on each call, so no pointer to a panel survives the window it belonged
    // to.
    NormalPressPanel *panel() { return test::part<NormalPressPanel>(&*w); }
    CommandRow *row(int r) { return panel()->rows[r]; }
    IA &shown() { return w->document().model.ias[w->document().model.knop]; }
    QLineEdit *nameEntry() { return child<QLineEdit>(w.get(), "entry_name_np"); }
    // Clicking a page button first commits the entry on show, then shows the clicked one. With the
    // button of the entry already shown, this commits it and reloads its widgets from the model.
    void commitBy(int button) { test::click(test::part<ButtonPages>(&*w)->button_knop[button]); }
    // Parts of a row are hidden by moving them to a negative x, so the position decides here and
    // isVisible() would not tell.
    static bool inView(QWidget *widget) { return widget->x() >= 0; }

private slots:
    void init() { w = test::startedWindow(); }
    void cleanup() { w.reset(); }

    // Return stores without a page button: "ABCDEF" becomes "ABCD" in the field itself, in the
    // model and on both labels of the button.
    void returnCutsTheNameToFour()
    {
        retype(nameEntry(), QStringLiteral("ABCDEF"));
        QTest::keyClick(nameEntry(), Qt::Key_Return);
        QCOMPARE(nameEntry()->text(), QStringLiteral("ABCD"));
        QCOMPARE(w->document().model.ias[0].name, QStringLiteral("ABCD"));
        QCOMPARE(test::part<ButtonPages>(&*w)->label_knop_name[0]->text(), QStringLiteral("ABCD"));
        QCOMPARE(test::part<ButtonPages>(&*w)->label_lcd[0]->text(), QStringLiteral("ABCD"));
    }

    void nameWithoutReturnCommittedByNextPress()
    {
        retype(nameEntry(), QStringLiteral("XY"));
        // Typing alone must not have stored the name; otherwise the check after the press would
        // prove nothing about the commit.
        QVERIFY(w->document().model.ias[0].name != QStringLiteral("XY"));
        // Button 4 commits "XY" to entry 0 before entry 4 is shown. In the opposite order the name
        // would be lost or land in the wrong entry.
        commitBy(4);
        QCOMPARE(w->document().model.ias[0].name, QStringLiteral("XY"));
        QCOMPARE(test::part<ButtonPages>(&*w)->label_lcd[0]->text(), QStringLiteral("XY"));
        QCOMPARE(nameEntry()->text(), w->document().model.ias[4].name);
    }

    // The typed pair is what the fields hold before the commit; cc and ch are what the slot must
    // hold after it. The limits depend on the command, and a hidden second field is clamped for
    // some commands and left alone for others.
    void commitClamp_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("typed1");
        QTest::addColumn<int>("typed2");
        QTest::addColumn<int>("cc");
        QTest::addColumn<int>("ch");
        // The arrows stop at 6 for Page, but the commit allows up to 8, so a typed 7 is kept.
        QTest::newRow("Page 7 kept above its arrows") << "Page" << 7 << 1 << 7 << 1;
        QTest::newRow("Page 9 clamped to 8, hidden second free") << "Page" << 9 << 200 << 8 << 200;
        QTest::newRow("CC Plus 100") << "CC Plus" << 5 << 100 << 5 << 100;
        // The second number of CC Plus is limited to 127, not to 16 as for CC On/Off, so 200
        // becomes 127 while 100 above stays.
        QTest::newRow("CC Plus 200") << "CC Plus" << 5 << 200 << 5 << 127;
        QTest::newRow("CC On/Off") << "CC On/Off" << 130 << 17 << 127 << 16;
        QTest::newRow("CC Value") << "CC Value" << 200 << 200 << 127 << 127;
        // Unlike Page, this command also limits its hidden second number: 20 becomes 8.
        QTest::newRow("Scene/Snapshot, hidden second clamped") << "Scene/Snapshot" << 12 << 20 << 8 << 8;
        QTest::newRow("Scene/Snapshot A/B") << "Scene/Snapshot A/B" << 9 << 10 << 8 << 8;
        // The first number is cut from 40 to 36; the hidden 99 passes unchanged.
        QTest::newRow("IA On/Off") << "IA On/Off" << 40 << 99 << 36 << 99;
        QTest::newRow("none keeps hidden values") << "none" << 200 << 3 << 200 << 3;
        QTest::newRow("Preset Down keeps hidden values") << "Preset Down" << 255 << 0 << 255 << 0;
    }
    void commitClamp()
    {
        QFETCH(QString, command);
        QFETCH(int, typed1);
        QFETCH(int, typed2);
        QFETCH(int, cc);
        QFETCH(int, ch);
        // Typed while both fields show, then the command that may hide one.
        QVERIFY(choose(row(0)->commandList, QStringLiteral("CC On/Off")));
        retype(row(0)->field1, QString::number(typed1));
        retype(row(0)->field2, QString::number(typed2));
        QVERIFY(choose(row(0)->commandList, command));
        QCOMPARE(row(0)->field1->value(), typed1); // shown as typed until the commit
        // The command type is stored as soon as it is chosen, while the two typed numbers still
        // wait for the commit.
        QCOMPARE(w->document().model.ias[0].cmd[0].type, getNumber(cmds1np, command).value());

        commitBy(0); // the same button again: commit, then show
        const Cmd slot = w->document().model.ias[0].cmd[0];
        QCOMPARE(slot.cc, cc);
        QCOMPARE(slot.ch, ch);
        // The reload after the commit puts the limited values back into the fields, the hidden one
        // included: for Page typed as 9 and 200 they read 8 and 200.
        QCOMPARE(row(0)->field1->value(), cc);
        QCOMPARE(row(0)->field2->value(), ch);
    }

    // The maxima are those of the arrows, not of the commit. A hidden field has one as well: the
    // second field of Scene/Snapshot keeps 16, though the commit limits its value to 8.
    void presentationAfterPage_data()
    {
        QTest::addColumn<int>("r");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption1");
        QTest::addColumn<QString>("caption2");
        QTest::addColumn<bool>("field1Shown");
        QTest::addColumn<bool>("field2Shown");
        QTest::addColumn<int>("max1");
        QTest::addColumn<int>("max2");
        QTest::newRow("CC On/Off back to the default") << 0 << "CC On/Off" << "cc" << "ch" << true << true << 127 << 16;
        QTest::newRow("Preset (PC)") << 1 << "Preset (PC)" << "pc" << "ch" << true << true << 127 << 16;
        QTest::newRow("CC Value") << 2 << "CC Value" << "cc" << "#" << true << true << 127 << 127;
        QTest::newRow("CC Min") << 3 << "CC Min" << "cc" << "ch" << true << true << 127 << 16;
        QTest::newRow("IA On/Off") << 4 << "IA On/Off" << "#" << "" << true << false << 36 << 16;
        QTest::newRow("Scene/Snapshot") << 0 << "Scene/Snapshot" << "#" << "" << true << false << 8 << 16;
        QTest::newRow("Scene/Snapshot A/B") << 0 << "Scene/Snapshot A/B" << "A" << "B" << true << true << 8 << 8;
        // With both fields hidden, the arrows must still be back at 127 and 16, not left at the 6
        // that Page set.
        QTest::newRow("All Other LEDs Off") << 5 << "All Other LEDs Off" << "" << "" << false << false << 127 << 16;
        QTest::newRow("Page") << 5 << "Page" << "#" << "" << true << false << 6 << 16;
    }
    // Each row first shows "Page", so every case also undoes that one.
    void presentationAfterPage()
    {
        QFETCH(int, r);
        QFETCH(QString, command);
        QFETCH(QString, caption1);
        QFETCH(QString, caption2);
        QFETCH(bool, field1Shown);
        QFETCH(bool, field2Shown);
        QFETCH(int, max1);
        QFETCH(int, max2);
        CommandRow *cr = row(r);
        // Page narrows the first field to 6, captions it "#" and hides the second field, so
        // anything the next choice fails to set again shows up below.
        QVERIFY(choose(cr->commandList, QStringLiteral("Page")));
        QVERIFY(choose(cr->commandList, command));
        QCOMPARE(cr->caption1->text(), caption1);
        QCOMPARE(cr->caption2->text(), caption2);
        QCOMPARE(inView(cr->field1), field1Shown);
        QCOMPARE(inView(cr->field2), field2Shown);
        QCOMPARE(inView(cr->colourList), false);
        // Rows are 32 pixels apart starting at y 220, so row 3 has its second field at y 316. A
        // hidden field has no such place to check.
        if (field2Shown)
            QCOMPARE(cr->field2->pos(), QPoint(285, 220 + 32 * r));
        QCOMPARE(cr->field1->arrowMaximum(), max1);
        QCOMPARE(cr->field2->arrowMaximum(), max2);
        QCOMPARE(cr->field1->arrowMinimum(), 0);
        QCOMPARE(cr->field2->arrowMinimum(), 0);
        // The expected code is looked up in the row's own command list, since cmds_text() takes
        // the row.
        QCOMPARE(w->document().model.ias[0].cmd[r].type, getNumber(cmds_text(r), command).value());
    }

    // Up stops at the row's bound; a value typed above it stays until the commit.
    void arrowsStopAtTheBoundTypedValueWaits()
    {
        QVERIFY(choose(row(0)->commandList, QStringLiteral("Page")));
        NumberField *f = row(0)->field1;
        retype(f, QStringLiteral("5"));
        QTest::keyClick(f, Qt::Key_Up);
        QCOMPARE(w->document().model.ias[0].cmd[0].cc, 6); // stored at once
        QTest::keyClick(f, Qt::Key_Up);
        QCOMPARE(f->value(), 6);
        retype(f, QStringLiteral("7"));
        // From 7, above the arrow bound of 6, Up neither pulls the value back nor stores it: the
        // field stays at 7 and the slot at 6.
        QTest::keyClick(f, Qt::Key_Up);
        QCOMPARE(f->value(), 7);
        QCOMPARE(w->document().model.ias[0].cmd[0].cc, 6);
        // The commit limit for Page is 8, so the waiting 7 is now stored as it stands.
        commitBy(0);
        QCOMPARE(w->document().model.ias[0].cmd[0].cc, 7);
    }

    // An arrow step goes into the slot at once, without the commit clamp; from
    // beyond the bound it lands on the bound.
    void arrowStepStoresWithoutClamp()
    {
        QVERIFY(choose(row(1)->commandList, QStringLiteral("CC On/Off")));
        retype(row(1)->field2, QStringLiteral("40"));
        // Down from 40 gives 16, the bound, and not 39. The slot has it without a page button
        // being pressed.
        QTest::keyClick(row(1)->field2, Qt::Key_Down);
        QCOMPARE(w->document().model.ias[0].cmd[1].ch, 16);
        retype(row(1)->field1, QStringLiteral("100"));
        // Inside the range a step is a plain one: 100 becomes 101 and is stored at once.
        QTest::keyClick(row(1)->field1, Qt::Key_Up);
        QCOMPARE(w->document().model.ias[0].cmd[1].cc, 101);
    }

    // The position in the colour list equals the stored cc, so 2 selects position 2. A stored 9
    // has no position and gives -1, no selection.
    void colourSlot_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("storedCc");
        QTest::addColumn<int>("shownPosition");
        QTest::newRow("on colour red") << int(TYPE_ONCOLOR) << 2 << 2;
        QTest::newRow("off colour white") << int(TYPE_OFFCOLOR) << 7 << 7;
        QTest::newRow("colour above 7 shows none selected") << int(TYPE_ONCOLOR) << 9 << -1;
    }
    void colourSlot()
    {
        QFETCH(int, code);
        QFETCH(int, storedCc);
        QFETCH(int, shownPosition);
        // The slot is written directly and showDecoded() then brings it to the widgets. The 5 in
        // ch has no widget in view for a colour slot, so it shows whether hidden data is kept.
        w->document().model.ias[0].cmd[2] = Cmd{code, storedCc, 5};
        // An ordinary command in the next row shows that the colour layout stays within its own
        // row.
        w->document().model.ias[0].cmd[3] = Cmd{TYPE_CCONOFF, 4, 5};
        w->document().showDecoded();
        CommandRow *cr = row(2);
        // The command list has no entry for a colour code and reads "none"; the colour list is in
        // view instead of the two fields and their captions.
        QCOMPARE(cr->commandList->currentText(), QStringLiteral("none"));
        QVERIFY(inView(cr->colourList));
        // The colour list follows the same row spacing: 220 + 32 * 2 = 284.
        QCOMPARE(cr->colourList->pos(), QPoint(210, 284));
        QVERIFY(!inView(cr->field1) && !inView(cr->field2) && !inView(cr->caption1) && !inView(cr->caption2));
        QCOMPARE(cr->colourList->currentIndex(), shownPosition);
        QCOMPARE(row(3)->commandList->currentText(), QStringLiteral("CC On/Off"));

        // A commit must not write back what the lists show: neither the "none" of the command list
        // nor the -1 of the colour list may replace the stored code and colour.
        commitBy(0);
        QVERIFY(w->document().model.ias[0].cmd[2] == (Cmd{code, storedCc, 5}));

        // Choosing a colour changes cc alone, to blue's position 3; the code and the 5 in ch stay.
        QVERIFY(choose(cr->colourList, QStringLiteral("blue")));
        QCOMPARE(w->document().model.ias[0].cmd[2].cc, 3);
        commitBy(0);
        QVERIFY(w->document().model.ias[0].cmd[2] == (Cmd{code, 3, 5}));
    }

    // Codes the list does not offer show as "none" and survive commits.
    void unnamedCodeShowsNoneAndIsKept()
    {
        // 200 and 250 lie above the limits of the named commands, so a commit that limited this
        // slot would be noticed.
        w->document().model.ias[0].cmd[1] = Cmd{80, 200, 250};
        w->document().model.ias[0].cmd[2] = Cmd{TYPE_PRESETDOWN, 3, 4};
        w->document().showDecoded();
        QCOMPARE(row(1)->commandList->currentText(), QStringLiteral("none"));
        QVERIFY(inView(row(1)->field1) && inView(row(1)->field2));
        // Preset Down takes no numbers, so its fields are out of view, yet the 3 and 4 stored with
        // it must survive.
        QVERIFY(!inView(row(2)->field1) && !inView(row(2)->field2));
        // The first commit also reloads the rows from the model; the second stores from those
        // reloaded rows. A value lost while showing would therefore reach the slot only on the
        // second.
        commitBy(0);
        commitBy(0);
        QVERIFY(w->document().model.ias[0].cmd[1] == (Cmd{80, 200, 250}));
        QVERIFY(w->document().model.ias[0].cmd[2] == (Cmd{TYPE_PRESETDOWN, 3, 4}));
    }

    void colourStepsAndGroupStoreAtOnce()
    {
        // One choice has to reach three places without a commit: the stored colour number, the
        // panel's colour sample and the name label on the button page.
        QVERIFY(choose(child<QComboBox>(w.get(), "combobox_kleur_np"), QStringLiteral("blue")));
        QCOMPARE(w->document().model.ias[0].color, 3);
        QCOMPARE(test::drawnColour(child<QLabel>(w.get(), "label_kleurkleur_np")), QColor("#1E90FF"));
        QCOMPARE(test::part<ButtonPages>(&*w)->label_knop_name[0]->palette().color(QPalette::WindowText), QColor("#1E90FF"));

        auto *steps = child<QCheckBox>(w.get(), "checkbutton_steps_np");
        // Read first, so that the check is for a toggle and does not depend on how a new entry
        // starts.
        const bool before = w->document().model.ias[0].steps;
        test::click(steps);
        QCOMPARE(w->document().model.ias[0].steps, !before);

        // Group 3 is chosen before group 0 so that choosing 0 is a real change, whatever was
        // selected at the start.
        test::click(child<QRadioButton>(w.get(), "radiobutton_group_np_3"));
        QCOMPARE(w->document().model.ias[0].group, 3);
        test::click(child<QRadioButton>(w.get(), "radiobutton_group_np_0"));
        QCOMPARE(w->document().model.ias[0].group, 0);
    }

    // Showing another entry sets every widget without running a handler.
    void showingChangesNoEntry()
    {
        w->document().model.ias[7] = IA{QStringLiteral("Sev"), {}, true, 6, 4};
        // The 100 is above the 8 that a commit allows for Scene/Snapshot, so a commit of this
        // entry by mistake would change it and fail the comparison below.
        w->document().model.ias[7].cmd[0] = Cmd{TYPE_SCENES, 3, 100};
        test::part<ButtonPages>(&*w)->showModel();
        // A copy of all entries, not just entry 7: a handler set off while the widgets change
        // could write to the entry being left as well as to the new one.
        const auto before = w->document().model.ias;
        // The flag is raised only around the direct press_button() call and lowered straight
        // after, so the comparison covers showing alone.
        w->document().model.blocksavecurrentsettings = true;
        panel()->press_button(7);
        w->document().model.blocksavecurrentsettings = false;
        QVERIFY(w->document().model.ias == before);
        // Labels count from 1 and entries from 0, so entry 7 reads "IA 8".
        QCOMPARE(child<QLabel>(w.get(), "label_ia_np")->text(), QStringLiteral("IA 8"));
        QCOMPARE(nameEntry()->text(), QStringLiteral("Sev"));
        QCOMPARE(child<QComboBox>(w.get(), "combobox_kleur_np")->currentIndex(), 6);
        QVERIFY(child<QCheckBox>(w.get(), "checkbutton_steps_np")->isChecked());
        QVERIFY(child<QRadioButton>(w.get(), "radiobutton_group_np_4")->isChecked());
        QCOMPARE(row(0)->commandList->currentText(), QStringLiteral("Scene/Snapshot"));
        QCOMPARE(row(0)->field2->value(), 100); // hidden, still holding the stored value
    }
};

QTEST_MAIN(TestNormalPress)
#include "test_normal_press.moc"
