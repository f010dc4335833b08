// The window as a screen reader and a keyboard meet it: every control on
// screen that takes input has a name without padding, Tab visits exactly
// the controls on screen, the menu keys open the right-click menus, and an
// edit made with the keyboard alone saves exactly that edit.
#include "../common/image_fixture.h"
#include "../common/window_fixture.h"
#include "actions/compare_dialog.h"
#include "actions/history_actions.h"
#include "actions/midi_window.h"
#include "actions/programmer_dialog.h"
#include "look/contrast.h"
#include "mapping/settings_map.h"
#include "model/catalogue.h"
#include "panels/button_pages.h"
#include "panels/normal_press_panel.h"
#include "user_actions.h"
#include "widgets/command_row.h"
#include "widgets/drag.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>

using namespace bq;
using namespace bq::test;

namespace {

// Identifies a widget in a failure message by class, object name, accessible name and parent
// class. nameFaults() and checkWindow() build their reports from it.
QString describe(const QWidget *w)
{
    // A button with no accessible name of its own is told by its caption instead, as an empty name
    // would not help to find it.
    if (const auto *b = qobject_cast<const QAbstractButton *>(w); b && w->accessibleName().isEmpty())
        return QStringLiteral("%1 %2 \"%3\"").arg(QLatin1String(w->metaObject()->className()), w->objectName(), b->text());
    // The parent's class helps to place inner widgets that have no object name; a widget without a
    // parent gets "-".
    return QStringLiteral("%1 %2 \"%3\" in %4").arg(QLatin1String(w->metaObject()->className()), w->objectName(),
                                             w->accessibleName(), w->parentWidget() ? QLatin1String(w->parentWidget()->metaObject()->className()) : QLatin1String("-"));
}

// Shown: visible, and drawn inside its window (the window hides things by
// moving them out of view).
bool onScreen(const QWidget *w)
{
    // isVisible() is also false when a parent is hidden, so controls on a tab page that is not in
    // front drop out here.
    if (!w->isVisible())
        return false;
    const QWidget *window = w->window();
    // Both rectangles are in window coordinates. A control 100 wide moved to x = -200 covers -200
    // to -101 and counts as hidden; at x = -50 it covers -50 to 49 and counts as shown, since a
    // partial overlap is enough.
    const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
    return window->rect().intersects(at);
}

// A control the keyboard can reach on its own (a spin box's text field is
// reached as the spin box).
bool tabStop(const QWidget *w)
{
    // TabFocus is one bit that StrongFocus and WheelFocus contain too, so it is tested with & and
    // not with ==. A control with a focus proxy hands its focus on, and the proxy is counted in
    // its place.
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->focusProxy();
}

// The names of the controls of `root` that are shown and take input; what is
// wrong with them, one line each.
QStringList nameFaults(QWidget *root)
{
    QStringList faults;
    // findChildren() also goes into dialogs that are children of `root`; the window() test leaves
    // those out, so each window is judged by itself.
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!onScreen(w) || w->window() != root)
            continue;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        if (!a)
            continue;
        // The roles add inputs that Tab does not stop on, such as a disabled button: tabStop() is
        // false for it, but a screen reader still reads it, so it needs a name as well.
        static const QList<QAccessible::Role> inputRoles = {
            QAccessible::PushButton, QAccessible::CheckBox, QAccessible::RadioButton, QAccessible::ComboBox,
            QAccessible::SpinBox,    QAccessible::EditableText, QAccessible::List,    QAccessible::Tree,
            QAccessible::Table,      QAccessible::Slider,       QAccessible::ButtonMenu};
        // The text field inside a spin box is spoken for by the spin box, so it may lack a name.
        // It still goes through the padding check below.
        const bool inner = qobject_cast<QAbstractSpinBox *>(w->parentWidget());
        const bool input = !inner && (tabStop(w) || inputRoles.contains(a->role()));
        // Inputs by a name on one line; other texts at least without padding.
        const QString name = a->text(QAccessible::Name);
        // simplified() trims and turns each run of white space into one space. "Send\nnow" is
        // therefore a fault on an input but allowed on a label, while "Send " and "Send  now" are
        // faults on both. A label may have an empty name.
        if ((input && (name.isEmpty() || name != name.simplified())) || name != name.trimmed() ||
            name.contains(QLatin1String("  ")) || name.contains(QLatin1String("\n ")))
            faults << QStringLiteral("%1 named \"%2\"").arg(describe(w), name);
        // Tabs are not widgets, so findChildren() never returns them. Their names are read from
        // the children of the bar's accessible interface.
        if (auto *bar = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < a->childCount(); ++i) {
                const QString tab = a->child(i)->text(QAccessible::Name);
                if (tab.isEmpty() || tab != tab.simplified())
                    faults << QStringLiteral("tab %1 of %2 named \"%3\"").arg(i).arg(describe(w), tab);
            }
        }
    }
    return faults;
}

// Presses Tab until the focus comes back where it started; the controls it
// stopped on, in order. Fails on a stop that is not on screen.
QList<QWidget *> tabWalk(QWidget *start)
{
    QList<QWidget *> visited;
    // The focus moves only if the window is active and `start` accepts it. Otherwise the list
    // stays empty, which checkWindow() reports as a failure.
    start->setFocus(Qt::TabFocusReason);
    if (QApplication::focusWidget() != start)
        return visited;
    QWidget *focus = start;
    // The limit ends a walk that gets caught in a loop not containing `start`. Its repeated stops
    // remain in the list, and checkWindow() finds them by comparing sizes.
    for (int i = 0; i < 300; ++i) {
        visited << focus;
        QTest::keyClick(focus, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        // `start` is listed once, as the first stop; coming back to it ends the walk without
        // adding it again.
        if (!focus || focus == start)
            break;
    }
    return visited;
}

// One line per widget, in the order given, for the messages of checkWindow().
QStringList describeAll(const QList<QWidget *> &widgets)
{
    QStringList lines;
    for (const QWidget *w : widgets)
        lines << describe(w);
    return lines;
}

// Names and the Tab chain of one window as it is shown now.
void checkWindow(QWidget *window, QWidget *start)
{
    // QVERIFY2 returns from this function only. The caller runs on after a failure and has to ask
    // QTest::currentTestFailed() if that matters.
    const QStringList faults = nameFaults(window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    // The controls Tab ought to reach, worked out from their properties, to be held against those
    // it did reach.
    QList<QWidget *> shown;
    // Of a group of radio buttons Tab reaches the one chosen; the arrows the others.
    const auto reachedByArrows = [](const QWidget *w) {
        // With three exclusive radio buttons and the second one checked, the first and third are
        // not expected as Tab stops. With none checked, all three are.
        const auto *radio = qobject_cast<const QRadioButton *>(w);
        if (!radio || !radio->autoExclusive() || radio->isChecked())
            return false;
        // Exclusive radio buttons form a group with those of the same parent, so only direct
        // children are searched.
        for (const QRadioButton *sibling : w->parentWidget()->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly))
            if (sibling->isChecked() && sibling->autoExclusive())
                return true;
        return false;
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->window() == window && onScreen(w) && tabStop(w) && !reachedByArrows(w))
            shown << w;
    }
    const QList<QWidget *> visited = tabWalk(start);
    // The list is empty only when `start` did not take the focus, so the message names `start`.
    QVERIFY2(!visited.isEmpty(), qPrintable(describe(start)));
    for (QWidget *w : visited)
        QVERIFY2(onScreen(w), qPrintable(QStringLiteral("Tab stops on %1, which is not shown").arg(describe(w))));
    // What is left after removing every stop is what Tab missed. The order of the stops plays no
    // part.
    QSet<QWidget *> missed(shown.begin(), shown.end());
    for (QWidget *w : visited)
        missed.remove(w);
    QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("Tab never reaches:\n") + describeAll(missed.values()).join('\n') +
                                          QStringLiteral("\nbut goes:\n") + describeAll(visited).join('\n')));
    // No control may be visited twice. A walk A, B, C, B, C and so on up to the limit has 300
    // entries but only 3 different ones, and fails here.
    QCOMPARE(QSet<QWidget *>(visited.begin(), visited.end()).size(), visited.size());
}


// Sends `key` to the control with the focus and returns the object names of
// the entries of the menu it opened ("" when none opened); closes the menu.
QStringList menuFromKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QStringList entries;
    bool opened = false;
    // The timer has to run before the key is sent: a menu run with exec() keeps keyClick() from
    // returning until it is closed, and then only the timer's callback can read and close it.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // `opened` keeps the entries from being added a second time if the timer fires again
        // before the menu is gone.
        if (!menu || opened)
            return;
        opened = true;
        for (const QAction *a : menu->actions())
            entries << a->objectName();
        menu->close();
    });
    poll.start(20);
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    // Returns at once if the menu was already handled during the key press, and otherwise gives it
    // two seconds to appear. The result is not needed: with no menu the list stays empty.
    QTest::qWaitFor([&] { return opened; }, 2000);
    return entries;
}

// Tab until the focus is on the control a screen reader calls `name`.
bool tabTo(const QString &name, int limit = 120)
{
    // The name is checked before Tab is pressed, so a control that already has the focus is found
    // without moving. Some control must have the focus at the start, and the one found keeps it,
    // so calls can follow one another.
    for (int i = 0; i < limit; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (focus && focus->accessibleName() == name)
            return true;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return false;
}

// `k` counts from 0: footswitch 4 is the one named "Switch 5, PC 5" when the template is loaded.
FootswitchButton *footswitch(MainWindow &w, int k) { return part<ButtonPages>(&w)->button_knop[k]; }

} // namespace

// Each test opens a window of its own. What the tests share is the state of the dialog helpers,
// which init() sets anew.
class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    // Runs before every data row, so a row that switched recording off and ended early, as the
    // skip for the programmer button does, has no effect on the next.
    void init()
    {
        dialogs::setRecording(true);
        dialogs::takeShown();
    }

    // On each tab, with the panels as a load and the user leave them.
    void everyShownControlIsNamedAndOnTheTabChain_data()
    {
        // The values of each row must follow the order and the types of these columns, as QFETCH
        // looks them up by name and type.
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("firstCommand"); // of button 1, or -1 to leave it
        QTest::addColumn<bool>("infoOpen");
        QTest::addColumn<bool>("pedal");
        QTest::newRow("Buttons") << 0 << -1 << false << false;
        QTest::newRow("Buttons, a colour command") << 0 << 1 << false << false;
        QTest::newRow("Buttons, no command") << 0 << 0 << false << false;
        QTest::newRow("Buttons, info panel open") << 0 << -1 << true << false;
        QTest::newRow("Exp. Input, Pedrin") << 1 << -1 << false << false;
        QTest::newRow("Exp. Input, pedal") << 1 << -1 << false << true;
        QTest::newRow("Global") << 2 << -1 << false << false;
    }
    void everyShownControlIsNamedAndOnTheTabChain()
    {
        QFETCH(int, tab);
        QFETCH(int, firstCommand);
        QFETCH(bool, infoOpen);
        QFETCH(bool, pedal);
        const auto w = startedWindow();
        // The Tab walk goes by QApplication::focusWidget(), which is set only while the window is
        // active.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        if (firstCommand >= 0) {
            // `firstCommand` is a position in the list; choose() is given the text found there.
            QComboBox *list = part<NormalPressPanel>(w.get())->rows[0]->commandList;
            QVERIFY(choose(list, list->itemText(firstCommand)));
        }
        if (infoOpen)
            click(child<QPushButton>(w.get(), QStringLiteral("button_logo")));
        // The bar of the main tabs serves as the start of the walk, since it stays on show
        // whichever tab is chosen.
        QTabBar *tabs = mainNotebook(w.get())->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        if (pedal)
            click(child<QPushButton>(w.get(), QStringLiteral("button_pijl")));
        checkWindow(w.get(), tabs);
    }

    // Every dialog the window opens: names and Tab chain inside it.
    void everyDialogIsNamedAndOnTheTabChain_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("programmer") << "programmer";
        QTest::newRow("history") << "history";
        QTest::newRow("history with kept sends") << "history entries";
        QTest::newRow("compare") << "compare";
        QTest::newRow("review") << "review";
        QTest::newRow("message box") << "message";
        QTest::newRow("MIDI window") << "midi";
    }
    void everyDialogIsNamedAndOnTheTabChain()
    {
        QFETCH(QString, dialog);
        const auto w = startedWindow();
        QTemporaryDir dir;
        // The dialogs must really appear to be walked through, so recording is off until they have
        // been checked.
        dialogs::setRecording(false);
        // Starts the walk at the control the dialog gave the focus, or else at the next widget in
        // its focus chain.
        const auto check = [](QWidget *d) {
            QVERIFY(QTest::qWaitForWindowExposed(d));
            QWidget *first = d->focusWidget() ? d->focusWidget() : d->nextInFocusChain();
            checkWindow(d, first);
        };
        bool seen = false;
        if (dialog == QLatin1String("programmer")) {
            click(child<QPushButton>(w.get(), QStringLiteral("button_logo")));
            auto *programmer = w->findChild<QPushButton *>(QStringLiteral("button_programmer"));
            // Ends the row as skipped, not failed.
            if (!programmer)
                QSKIP("this system has no Programmer… button");
            click(programmer);
            // The click returns while this dialog is still open, so it is looked up as a child of
            // the window and closed by hand; the modal ones below go through onModal().
            auto *opened = w->findChild<ProgrammerDialog *>(QStringLiteral("dialog_programmer"));
            seen = opened != nullptr;
            if (opened) {
                check(opened);
                opened->reject();
            }
        } else if (dialog == QLatin1String("history")) {
            seen = onModal<HistoryDialog>([&] { QTest::keyClick(w.get(), Qt::Key_H, Qt::ControlModifier); }, check);
        } else if (dialog == QLatin1String("history entries")) {
            // The entries exist in memory only; no kept.hex is written. One is whole and one
            // marked damaged, so that both kinds are in the list when it is checked.
            HistoryEntry kept{dir.filePath(QStringLiteral("kept.hex")), QDateTime::currentDateTime(),
                              QStringLiteral("editor"), {QStringLiteral("Page 1, IA 1: name")}};
            HistoryEntry damaged = kept;
            damaged.damaged = true;
            HistoryDialog history({kept, damaged}, w.get());
            history.show();
            check(&history);
            seen = true;
        } else if (dialog == QLatin1String("compare")) {
            // Four name bytes differ from the template, so that the comparison has a change to
            // show.
            HexImage other = fixture::templateImage();
            fixture::setBytes(other, 2, 24, "ABCD");
            const QString path = dir.filePath(QStringLiteral("other.hex"));
            QVERIFY(fixture::writeFile(path, fixture::joined(other.newLines)));
            // The answer for the file dialog must be in place before the shortcut is pressed.
            dialogs::setNextFileName(path);
            seen = onModal<CompareDialog>([&] { QTest::keyClick(w.get(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier); },
                                          check);
        } else if (dialog == QLatin1String("midi")) {
            // Not modal: it stays beside the editor.
            QTest::keyClick(w.get(), Qt::Key_M, Qt::ControlModifier);
            auto *midi = w->findChild<MidiWindow *>(QStringLiteral("window_midi"));
            seen = midi != nullptr;
            if (midi) {
                check(midi);
                midi->close();
            }
        } else if (dialog == QLatin1String("review")) {
            seen = onModal<QDialog>([&] { dialogs::askOverList(w.get(), QStringLiteral("Send these changes?"),
                                                                {QStringLiteral("IA 1: name"), QStringLiteral("IA 2: colour")},
                                                                QStringLiteral("Send")); },
                                    check);
        } else {
            seen = onModal<QMessageBox>([&] { dialogs::ask(w.get(), QStringLiteral("Save the changes?"),
                                                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); },
                                        check);
        }
        dialogs::setRecording(true);
        // A failure inside `check` left only that function. Returning here keeps a second message
        // about the dialog from being added to it. Recording is switched back on first, so that it
        // happens on this path too.
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(seen, "the dialog did not open");
    }

    // The menu key and Shift+F10 open the menu a right click opens.
    void menuKeysOpenTheRightClickMenus_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("entry");
        // Two keys times three places give six rows. The keys are cast to int because the column
        // is declared as int.
        for (const auto &[keyName, key] : {std::pair{"menu key", int(Qt::Key_Menu)}, std::pair{"Shift+F10", int(Qt::Key_F10)}}) {
            QTest::addRow("footswitch, %s", keyName) << "button_knop_4" << key << "action_paste";
            QTest::addRow("page tab, %s", keyName) << "page tabs" << key << "action_copy_page";
            QTest::addRow("info panel, %s", keyName) << "button_close_info" << key << "action_tavik_history";
        }
    }
    void menuKeysOpenTheRightClickMenus()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(QString, entry);
        const auto w = startedWindow();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // The info panel is opened in every row, as one of them puts the focus on its close
        // button.
        click(child<QPushButton>(w.get(), QStringLiteral("button_logo")));
        QWidget *target = focus == QLatin1String("page tabs") ? part<ButtonPages>(w.get())->tabBar()
                                                               : child<QWidget>(w.get(), focus);
        target->setFocus(Qt::TabFocusReason);
        // A control that cannot take the focus would leave it elsewhere, and the key would then
        // open some other menu or none.
        QCOMPARE(QApplication::focusWidget(), target);
        // The data holds only the key; Shift is added for F10.
        const QStringList entries =
            menuFromKey(Qt::Key(key), key == Qt::Key_F10 ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY2(entries.contains(entry), qPrintable(entries.join(QLatin1Char(' '))));
    }

    // The arrows move among the six footswitches as they stand on the device.
    void arrowsMoveAmongTheFootswitches_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        // The lower row is 0, 1, 2 and the upper row 3, 4, 5, so Up adds 3 and Down takes 3 away.
        // At an edge the focus stays: Right from 2 does not go on to 3.
        QTest::newRow("right along the lower row") << 0 << int(Qt::Key_Right) << 1;
        QTest::newRow("left along the upper row") << 5 << int(Qt::Key_Left) << 4;
        QTest::newRow("up from the lower row") << 1 << int(Qt::Key_Up) << 4;
        QTest::newRow("down from the upper row") << 3 << int(Qt::Key_Down) << 0;
        QTest::newRow("no switch further right") << 2 << int(Qt::Key_Right) << 2;
        QTest::newRow("no switch below") << 1 << int(Qt::Key_Down) << 1;
    }
    void arrowsMoveAmongTheFootswitches()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        const auto w = startedWindow();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        footswitch(*w, from)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(footswitch(*w, from), Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), footswitch(*w, to));
        // Selecting is a separate step: the panel still shows button 1.
        QCOMPARE(w->document().model.knop, 0);
    }

    // A keyboard-only edit: to the footswitch labelled "PC 5" (by Tab, or by
    // Tab and the arrows), Space or Return, Tab to its name, type, perhaps a
    // new first command with the arrow keys, Ctrl+S. The saved file holds
    // exactly those changes.
    void keyboardOnlyEditSavesExactlyThatEdit_data()
    {
        QTest::addColumn<bool>("arrows");
        QTest::addColumn<int>("selectKey");
        QTest::addColumn<bool>("newCommand");
        QTest::newRow("Tab, Space, name") << false << int(Qt::Key_Space) << false;
        QTest::newRow("arrows, Return, name and first command") << true << int(Qt::Key_Return) << true;
    }
    void keyboardOnlyEditSavesExactlyThatEdit()
    {
        QFETCH(bool, arrows);
        QFETCH(int, selectKey);
        QFETCH(bool, newCommand);
        QTemporaryDir dir;
        // The template is written to a file so that the saved file can later be compared with
        // exactly what was loaded.
        const QString start = dir.filePath(QStringLiteral("start.hex"));
        QVERIFY(fixture::writeFile(start, fixture::joined(fixture::templateImage().newLines)));
        dialogs::setRecording(true);
        // The window is built here and not by startedWindow(), because startUp() has to be given
        // the start file.
        auto w = std::make_unique<MainWindow>(testPlatform());
        w->startUp(start);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // tabTo() finds controls by their exact names, so the form of the name is settled first.
        QCOMPARE(footswitch(*w, 4)->accessibleName(), QStringLiteral("Switch 5, PC 5"));
        part<ButtonPages>(w.get())->tabBar()->setFocus(Qt::TabFocusReason);
        if (arrows) {
            // Switch 4 has index 3, and Right moves to index 4. The tabTo() for switch 5 below
            // then finds the focus already there and presses nothing.
            QVERIFY(tabTo(QStringLiteral("Switch 4, PC 4")));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        }
        QVERIFY(tabTo(QStringLiteral("Switch 5, PC 5")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(selectKey));
        QCOMPARE(w->document().model.knop, 4);
        QVERIFY(tabTo(QStringLiteral("name")));
        // Reaching a line edit by Tab selects its text, so typing replaces the old name. The check
        // for exactly "Lead" would fail if the letters were added to it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Lead"));
        QCOMPARE(part<NormalPressPanel>(w.get())->entry_name_np->text(), QStringLiteral("Lead"));
        // A copy, so later edits in the window do not change it. The name is set by hand, so the
        // expectation does not depend on the model having taken in the typing.
        Model expected = w->document().model;
        expected.ias[4].name = QStringLiteral("Lead");
        if (newCommand) {
            QVERIFY(tabTo(QStringLiteral("Command 1")));
            auto *list = qobject_cast<QComboBox *>(QApplication::focusWidget());
            QVERIFY(list);
            const int before = list->currentIndex();
            // Down on a closed list chooses the next entry, which requires that the current one is
            // not the last.
            QTest::keyClick(list, Qt::Key_Down);
            QCOMPARE(list->currentIndex(), before + 1);
            // The expected type is looked up from the text the list now shows; a text not in the
            // table gives -1.
            expected.ias[4].cmd[0].type = getNumber(cmds_text(0), list->currentText()).value_or(-1);
        }
        const QString saved = dir.filePath(QStringLiteral("saved.hex"));
        dialogs::setNextFileName(saved);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(QFileInfo::exists(saved));

        HexImage savedImage, startImage;
        Model savedModel, startModel;
        // Both files go through the same loader, so whatever it does to the contents applies to
        // both sides of the comparison.
        QVERIFY(loadImageFile(saved, savedImage, savedModel).decoded);
        QVERIFY(loadImageFile(start, startImage, startModel).decoded);
        // Only index 4 is held against the expected edit. Every other entry must equal the one in
        // the start file, which shows that the edit did not spill over.
        for (int k = 0; k < int(savedModel.ias.size()); ++k)
            QVERIFY2(savedModel.ias[k] == (k == 4 ? expected.ias[4] : startModel.ias[k]),
                     qPrintable(QStringLiteral("IA %1 \"%2\" type %3").arg(k + 1).arg(savedModel.ias[k].name).arg(savedModel.ias[k].cmd[0].type)));
        QVERIFY(savedModel.pages == startModel.pages);
        QVERIFY(savedModel.settings == startModel.settings);
        // With only the name changed, the whole EEPROM is known: the template with four bytes
        // replaced. Comparing the bytes also catches changes that the decoded model would not
        // show.
        if (!newCommand) {
            HexImage byHand = fixture::templateImage();
            fixture::setBytes(byHand, 4, 24, "Lead");
            QCOMPARE(fixture::eepromBytes(fixture::readFile(saved)), fixture::eepromBytes(fixture::joined(byHand.newLines)));
        }
    }

    // Footswitches tell their commands; the panel's title tells the button
    // selected; undo says what it took back.
    void changesOutOfFocusAreTold()
    {
        const auto w = startedWindow();
        FootswitchButton *button = footswitch(*w, 4);
        QVERIFY2(button->accessibleDescription().contains(QLatin1String("1: ")), qPrintable(button->accessibleDescription()));
        QLabel *title = part<NormalPressPanel>(w.get())->label_ia_np;
        click(button);
        QCOMPARE(title->accessibleName(), QStringLiteral("IA 5, PC 5 selected"));
        // The change must have been made, or the undo below would have nothing to take back.
        QVERIFY(choose(part<NormalPressPanel>(w.get())->combobox_kleur_np, QStringLiteral("red")));
        QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
        // The window's own description carries the message, so it can be read wherever the focus
        // is.
        QCOMPARE(w->accessibleDescription(), QStringLiteral("Undone: Edit IA 5"));
    }

    // Texts added to the window's design read at 4.5 to 1 or better.
    void addedTextsCanBeRead()
    {
        const auto w = startedWindow();
        click(child<QPushButton>(w.get(), QStringLiteral("button_logo")));
        for (const char *name : {"button_test_connection", "button_programmer"}) {
            auto *button = w->findChild<QPushButton *>(QLatin1String(name));
            // Not every system has the programmer button; the other one is still measured.
            if (!button)
                continue;
            // The button is measured as drawn, with its style sheet and palette applied, and not
            // by the colours it was given.
            const QImage drawn = button->grab().toImage();
            // The background is the most common colour; the text the one
            // furthest from it.
            QHash<QRgb, int> counts;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    ++counts[drawn.pixel(x, y)];
            QRgb background = 0;
            // value() gives 0 for a colour that was not counted, so the first colour met replaces
            // the starting value. Unlike [], it adds no entry while the table is being walked.
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                if (it.value() > counts.value(background))
                    background = it.key();
            // 1 is the ratio of a colour to itself, the lowest there is. The smoothed edges of
            // letters lie between text and background, so the largest ratio belongs to the full
            // text colour.
            double best = 1;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                best = std::max(best, contrastRatio(QColor(it.key()), QColor(background)));
            QVERIFY2(best >= 4.5, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name)).arg(best)));
        }
        QVERIFY(contrastRatio(dimmedText(), QApplication::palette().color(QPalette::Base)) >= 4.5);
        // Checks the measure itself: black on white gives (1 + 0.05) / (0 + 0.05) = 21.
        QCOMPARE(qRound(contrastRatio(Qt::black, Qt::white)), 21);
    }
};

// Supplies main() with the application object the widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
