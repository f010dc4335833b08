// Editing across pages in the real window: the button clipboard and its keys,
// the footswitch and page tab menus opened with real right clicks, a drag
// carried over a page tab, and page copies and swaps with their question.
#include "editing/button_clipboard.h"
#include "panels/button_pages.h"
#include "editing/cross_page_drag.h"
#include "widgets/drag.h"
#include "history_fixture.h"
#include "mapping/settings_map.h"
#include "image_fixture.h"
#include "model/catalogue.h"
#include "formats/clipboard_format.h"
#include "panels/normal_press_panel.h"
#include "user_actions.h"
#include "window_fixture.h"

#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QWindow>
#include <functional>

using namespace bq;

namespace {

// Values no menu offers and numbers beyond every bound: they must travel
// byte for byte.
IA oddButton()
{
    // The six records become 18 consecutive bytes when saved, which keysCopyAndPasteAcrossPages()
    // checks one by one. Colour 7 is the "white" expected in the clipboard text.
    IA ia;
    ia.name = QStringLiteral("Odd");
    ia.cmd = {Cmd{TYPE_ONCOLOR, 9, 200}, Cmd{TYPE_OFFCOLOR, 13, 0}, Cmd{80, 255, 255},
              Cmd{TYPE_PAGE_NUMBER, 8, 77}, Cmd{TYPE_IAONOFF, 40, 99}, Cmd{255, 0, 0}};
    ia.steps = true;
    ia.color = 7;
    ia.group = 4;
    return ia;
}

// The result a data row asks for. In footswitchMenu() the value Nothing stands for Clear, where
// the button does change, into clearedButton().
enum class Expect { Nothing, Swap, FullCopy, ColourCopy };

using Prepare = std::function<void(Model &)>;

} // namespace

// Both types travel through QTest data columns, Prepare as a whole function, which needs them
// declared as metatypes at global scope.
Q_DECLARE_METATYPE(Expect)
Q_DECLARE_METATYPE(Prepare)

class TestCrossPage : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> w;

    ButtonPages *pages() { return test::part<ButtonPages>(&*w); }
    // Mouse events go to the native window and not to a widget, so Qt itself finds the widget
    // under the pointer, as it does for a real mouse. Positions therefore have to be in window
    // coordinates, which inWindow() works out.
    QWindow *win() { return w->windowHandle(); }
    QPoint inWindow(QWidget *widget, QPoint at) { return widget->mapTo(w.get(), at); }
    QPoint tabCentre(int page)
    {
        QTabBar *bar = pages()->tabBar();
        return inWindow(bar, bar->tabRect(page).center());
    }
    // Half of the 42 pixel button. The button's page has to be the one shown, or the event at this
    // point would reach a button of another page.
    QPoint buttonCentre(int k) { return inWindow(pages()->button_knop[k], QPoint(21, 21)); }

    void showTab(int page) { QTest::mouseClick(win(), Qt::LeftButton, {}, tabCentre(page)); }
    void press(QKeyCombination key) { QTest::keyClick(test::keyTarget(w.get()), key.key(), key.keyboardModifiers()); }

    // The menu a real right click opened.
    QMenu *openedMenu(const char *name)
    {
        // Gives null when no popup is open, when it is a different menu or when it never appears
        // on screen, so callers check the result before they click in it.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || menu->objectName() != QLatin1String(name) || !QTest::qWaitForWindowExposed(menu))
            return nullptr;
        return menu;
    }
    QAction *action(QMenu *menu, const char *name) { return menu->findChild<QAction *>(QLatin1String(name)); }
    // A real click at the place of the action, not a call to trigger(), so the menu has to be open
    // and the action enabled for anything to happen.
    void choose(QMenu *menu, QAction *a) { QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center()); }
    QMenu *footswitchMenu(int k)
    {
        // Six buttons to a page: button 33 is on page index 33 / 6 = 5. The page has to be shown
        // before the right click can hit the button.
        showTab(k / 6);
        QTest::mouseClick(win(), Qt::RightButton, {}, buttonCentre(k));
        return openedMenu("menu_button");
    }
    QMenu *tabMenu(int page)
    {
        // The tab need not be the current one; copyAndPastePage() opens the menus of pages 4 and 5
        // this way while the first page is shown.
        QTest::mouseClick(win(), Qt::RightButton, {}, tabCentre(page));
        return openedMenu("menu_page");
    }
    void swapByMenu(int page, int other)
    {
        // A failed check in here returns from this helper only. QTest records the failure, but the
        // calling test goes on with its next line.
        QMenu *menu = tabMenu(page);
        QVERIFY(menu);
        QMenu *swap = menu->findChild<QMenu *>(QStringLiteral("menu_swap_with"));
        // A click on "Swap with" opens its pages a moment later.
        QTest::mouseMove(menu, menu->actionGeometry(swap->menuAction()).center());
        choose(menu, swap->menuAction());
        // The submenu opens after a delay, so the test waits until it is both visible and exposed
        // before it clicks inside.
        QTRY_VERIFY(swap->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(swap));
        // A page cannot be swapped with itself, so its own entry is there but disabled.
        QVERIFY(!action(swap, qPrintable(QStringLiteral("action_swap_with_%1").arg(page)))->isEnabled());
        choose(swap, action(swap, qPrintable(QStringLiteral("action_swap_with_%1").arg(other))));
    }
    void steps(int expected) { QCOMPARE(w->document().undoStack().count(), expected); }
    // Settings as if loaded: shown, with no history and no changes.
    void loaded(const Prepare &prepare)
    {
        // The order matters: the model is changed, then shown, and startFresh() comes last so that
        // steps() counts from zero and the window starts out unmodified.
        prepare(w->document().model);
        w->document().showDecoded();
        w->document().startFresh(QString());
    }

private slots:
    void init()
    {
        // Keyboard shortcuts reach only the active window, hence the wait. The clipboard outlives
        // the window, so it is emptied here; a button copied by an earlier test would otherwise
        // still be on offer.
        w = test::startedWindow();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QGuiApplication::clipboard()->clear();
    }
    void cleanup()
    {
        // A menu left open by a failed check would catch the mouse events of the next test, so it
        // is closed while its window still exists.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        w.reset();
        // Empties the list of dialogs shown, so that the next test counts only its own.
        dialogs::takeShown();
    }

    // Copy on page 1, paste on page 3 with the keys: V takes everything,
    // Shift+V the LED colour only; either is one undo step.
    void keysCopyAndPasteAcrossPages_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<Expect>("expected");
        QTest::newRow("Ctrl+V: full copy") << int(Qt::ControlModifier) << Expect::FullCopy;
        QTest::newRow("Ctrl+Shift+V: colour only") << int(Qt::ControlModifier | Qt::ShiftModifier) << Expect::ColourCopy;
    }
    void keysCopyAndPasteAcrossPages()
    {
        QFETCH(int, modifiers);
        QFETCH(Expect, expected);
        loaded([](Model &m) { m.ias[1] = oddButton(); });
        const Model before = w->document().model;

        test::click(pages()->button_knop[1]);
        press(Qt::CTRL | Qt::Key_C);
        const IA copied = oddButton();
        // The clipboard carries the button twice: as data that gives back an equal IA, and as
        // readable text for other programs.
        QCOMPARE(ButtonClipboard::held(), std::optional<IA>(copied));
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("\nname: Odd\nLED: white\n")));

        // Button 14 is on page index 14 / 6 = 2, so that tab comes first.
        showTab(2);
        test::click(pages()->button_knop[14]);
        // Counted after the click that selects the button, so that only the paste can account for
        // the one step more.
        const int stepsBefore = w->document().undoStack().count();
        press(QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key_V));
        steps(stepsBefore + 1);
        // The expected entry comes from copyButton() itself. The test thus checks that each key
        // picks the right kind of copy, not what a kind of copy consists of.
        IA target = before.ias[14];
        copyButton(target, copied, expected == Expect::FullCopy ? CopyKind::Full : CopyKind::ColourOnly);
        QCOMPARE(w->document().model.ias[14], target);
        QCOMPARE(pages()->label_lcd[14]->text(), target.name);
        QCOMPARE(test::part<NormalPressPanel>(&*w)->label_ia_np->text(), QStringLiteral("IA 15"));
        QVERIFY(w->isWindowModified());

        // Saved byte for byte, colour codes and out-of-range numbers as they were.
        HexImage saved = w->document().image;
        // Written into a copy of the image, so the document's own image stays as it is.
        updatedata(saved, w->document().model);
        if (expected == Expect::FullCopy) {
            // Three bytes to a command: the type's code, then the two numbers unchanged.
            // Cmd{TYPE_PAGE_NUMBER, 8, 77} becomes 71, 8, 77, and the type 80 stays 80. A
            // colour-only paste leaves the target's commands alone, so these bytes apply to the
            // full copy.
            const int bytes[] = {13, 9, 200, 45, 13, 0, 80, 255, 255, 71, 8, 77, 11, 40, 99, 255, 0, 0};
            for (int b = 0; b < 18; ++b)
                QCOMPARE(fixture::byteAt(saved, 14, b), bytes[b]);
        }
        test::pressUndo(w.get());
        QCOMPARE(w->document().model.ias[14], before.ias[14]);
    }

    void anotherWindowPastes()
    {
        loaded([](Model &m) { m.ias[3] = oddButton(); });
        test::click(pages()->button_knop[3]);
        press(Qt::CTRL | Qt::Key_C);

        // The two windows have a model each, so the button can reach the second one only by way of
        // the clipboard.
        auto second = test::startedWindow();
        second->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(second.get()));
        test::click(test::part<ButtonPages>(&*second)->button_knop[30]);
        QTest::keyClick(test::keyTarget(second.get()), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(second->document().model.ias[30], oddButton());
    }

    // In a text field the keys are the field's own while it has text to copy,
    // or while the clipboard holds text and no button.
    void textFieldsKeepTheirKeys()
    {
        QLineEdit *name = test::part<NormalPressPanel>(&*w)->entry_name_np;
        test::click(pages()->button_knop[0]);
        test::retype(name, QStringLiteral("Ab"));
        // The selection gives the field something to copy, so Ctrl+C takes the text and no button
        // ends up on the clipboard.
        name->selectAll();
        QTest::keyClick(name, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Ab"));
        QVERIFY(!ButtonClipboard::held());

        QLineEdit *pageName = pages()->entry_page_name[0];
        // The page name is emptied first, so the "Ab" found in it afterwards can only have come
        // from the paste.
        test::retype(pageName, QString());
        QTest::keyClick(pageName, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(pageName->text(), QStringLiteral("Ab"));

        // Nothing selected: the button is copied, and a button on the
        // clipboard is pasted as a button, never as text.
        name->deselect();
        QTest::keyClick(name, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(ButtonClipboard::held()->name, QStringLiteral("Ab"));
        // Selects the sixth button as the target. The key press still goes to the page name field,
        // which must stay as it was while the button takes the paste.
        test::click(pages()->button_knop[5]);
        QTest::keyClick(pageName, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(pageName->text(), QStringLiteral("Ab"));
        QCOMPARE(w->document().model.ias[5].name, QStringLiteral("Ab"));

        // Away from the Buttons tab the keys never touch a button.
        test::click(pages()->button_knop[2]);
        const Model before = w->document().model;
        // The clipboard still holds the button "Ab" and the third button is selected, so a paste
        // that got through from this other tab would show up in the comparison.
        QTest::mouseClick(test::mainNotebook(&*w)->tabBar(), Qt::LeftButton, {},
                          test::mainNotebook(&*w)->tabBar()->tabRect(2).center());
        QTest::keyClick(test::keyTarget(w.get()), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(test::keyTarget(w.get()), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(w->document().model.sameSettings(before));
    }

    void foreignClipboard_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("data");
        // Text that looks like the readable form of a button, which must not be enough to make a
        // paste possible.
        QTest::newRow("plain text") << "text/plain" << QByteArray("name: PC 1\nLED: green\n");
        QTest::newRow("our type, not JSON") << BUTTON_MIME_TYPE << QByteArray("\x01\x02garbage");
        // This row depends on the payload spelling "version":1 exactly so. With other spacing
        // replace() would change nothing, and the row would put a valid button on the clipboard.
        QTest::newRow("our type, a later version")
            << BUTTON_MIME_TYPE << buttonPayload(oddButton()).replace("\"version\":1", "\"version\":2");
        QTest::newRow("a page, not a button") << PAGE_MIME_TYPE << pagePayload(PageContent{});
        QTest::newRow("a picture") << "image/png" << QByteArray("\x89PNG\r\n\x1a\n");
    }
    void foreignClipboard()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, data);
        // The clipboard takes ownership in setMimeData(), so the object is not deleted here.
        auto *mime = new QMimeData;
        mime->setData(format, data);
        QGuiApplication::clipboard()->setMimeData(mime);
        const Model before = w->document().model;

        QMenu *menu = footswitchMenu(8);
        QVERIFY(menu);
        // Copy does not depend on the clipboard and stays enabled; both kinds of paste need a
        // button there.
        QVERIFY(action(menu, "action_copy")->isEnabled());
        QVERIFY(!action(menu, "action_paste")->isEnabled());
        QVERIFY(!action(menu, "action_paste_colour")->isEnabled());
        // An open popup would take the click on the button that follows, so the menu has to go
        // first.
        menu->close();

        test::click(pages()->button_knop[8]);
        // The keys are tried as well as the menu, since a disabled menu entry does not show that
        // the shortcuts do nothing too.
        press(Qt::CTRL | Qt::Key_V);
        press(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
        QVERIFY(w->document().model.sameSettings(before));
        QVERIFY(!w->isWindowModified());
    }

    void footswitchMenu_data()
    {
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<Expect>("expected");
        QTest::newRow("Paste") << "action_paste" << Expect::FullCopy;
        QTest::newRow("Paste colour only") << "action_paste_colour" << Expect::ColourCopy;
        QTest::newRow("Clear") << "action_clear" << Expect::Nothing;
    }
    void footswitchMenu()
    {
        // QTest runs the slots that take no arguments, so this one is the test;
        // footswitchMenu(int) is the helper it calls to open the menu.
        QFETCH(QString, actionName);
        QFETCH(Expect, expected);
        loaded([](Model &m) { m.ias[2] = oddButton(); });
        const Model before = w->document().model;

        QMenu *menu = footswitchMenu(2);
        QVERIFY(menu);
        // The right button also starts drags, so a plain click must leave the footswitch in its
        // place.
        QCOMPARE(pages()->button_knop[2]->pos(), ButtonPages::button_position[2]);
        choose(menu, action(menu, "action_copy"));
        QVERIFY(!menu->isVisible());
        QCOMPARE(ButtonClipboard::held(), std::optional<IA>(oddButton()));
        // Copying changes no setting and so adds no undo step; the steps(1) further down counts
        // the chosen action alone.
        steps(0);

        menu = footswitchMenu(33);
        QVERIFY(menu);
        choose(menu, action(menu, qPrintable(actionName)));
        // The expected entry is built from the button as it was before: cleared, copied over in
        // full, or given only the LED colour of the odd button.
        IA target = before.ias[33];
        if (expected == Expect::Nothing)
            target = clearedButton();
        else
            copyButton(target, oddButton(), expected == Expect::FullCopy ? CopyKind::Full : CopyKind::ColourOnly);
        QCOMPARE(w->document().model.ias[33], target);
        QCOMPARE(pages()->label_knop_name[33]->text(), target.name);
        QCOMPARE(w->document().model.knop, 33); // selected, as after a drop
        steps(1);
        // The 35 other buttons on the pages, and whatever entries follow them, must be untouched.
        for (int k = 0; k < MAX4; ++k)
            if (k != 33)
                QCOMPARE(w->document().model.ias[k], before.ias[k]);
    }

    void rightPressThatMovesDragsWithoutMenu()
    {
        // The pointer travels 30 pixels with the button held, which makes it a drag; the release
        // must then not open the menu that a right click in place would.
        const QPoint start = buttonCentre(0);
        QTest::mousePress(win(), Qt::RightButton, {}, start);
        QTest::mouseMove(win(), start + QPoint(30, 0));
        QTest::mouseRelease(win(), Qt::RightButton, {}, start + QPoint(30, 0));
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(pages()->button_knop[0]->pos(), ButtonPages::button_position[0]);
    }

    // A right-drag held over another page's tab goes on to that page.
    void dragOverAPageTab_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("dropAt"); // the button dropped on, -1: the tab bar
        QTest::addColumn<Expect>("expected");
        const int none = Qt::NoModifier, shift = Qt::ShiftModifier, control = Qt::ControlModifier;
        // Buttons 22 and 23 are on page index 3, the page whose tab the drag is held over.
        QTest::newRow("plain: swap") << none << 22 << Expect::Swap;
        QTest::newRow("shift: colour copy") << shift << 22 << Expect::ColourCopy;
        QTest::newRow("control: full copy") << control << 22 << Expect::FullCopy;
        QTest::newRow("shift and control: colour copy") << (shift | control) << 23 << Expect::ColourCopy;
        QTest::newRow("dropped on the tab bar") << control << -1 << Expect::Nothing;
    }
    void dragOverAPageTab()
    {
        QFETCH(int, modifiers);
        QFETCH(int, dropAt);
        QFETCH(Expect, expected);
        loaded([](Model &m) { m.ias[4] = oddButton(); });
        const Model before = w->document().model;
        // The platform says which mouse button drags, so the test follows it and does not assume
        // the right one.
        const int dragButton = w->platform().dragButton;

        QTest::mousePress(win(), Qt::MouseButton(dragButton), {}, buttonCentre(4));
        QTest::mouseMove(win(), tabCentre(3));
        // After a third of the hover time the page must not have changed yet. The wait that
        // follows allows four times the hover time, so a slow machine does not fail the test.
        QTest::qWait(CrossPageDrag::HOVER_MS / 3);
        QCOMPARE(pages()->currentIndex(), 0); // not yet
        QTRY_COMPARE_WITH_TIMEOUT(pages()->currentIndex(), 3, CrossPageDrag::HOVER_MS * 4);
        // Once the page has changed, the footswitch itself is back in its place on page 1; from
        // there on a separate label stands for it under the pointer.
        QCOMPARE(pages()->button_knop[4]->pos(), ButtonPages::button_position[4]);
        // Without a target button the drag ends on the sixth tab. The release follows at once, so
        // the hover time cannot run out there and page index 3 stays shown.
        const QPoint end = dropAt < 0 ? tabCentre(5) + QPoint(3, 0) : buttonCentre(dropAt);
        QTest::mouseMove(win(), end);
        // The modifiers are passed with the release only, not with the press or the moves, so it
        // is the keys held at the drop that decide.
        QTest::mouseRelease(win(), Qt::MouseButton(dragButton), Qt::KeyboardModifiers(modifiers), end);

        // The label may not exist or may be hidden, but it must not stay visible after the drop.
        const auto *carrier = pages()->findChild<QWidget *>(QStringLiteral("label_dragged_button"));
        QVERIFY(!carrier || !carrier->isVisible());
        QCOMPARE(pages()->button_knop[4]->pos(), ButtonPages::button_position[4]);
        std::array<IA, MAX4> ias = before.ias;
        // This is -1 when the drop is on the tab bar; the cases that use it as an index do not
        // come up in that row.
        const int i = dropAt;
        switch (expected) {
        case Expect::Nothing: break;
        case Expect::Swap: std::swap(ias[4], ias[i]); break;
        case Expect::FullCopy: copyButton(ias[i], ias[4], CopyKind::Full); break;
        case Expect::ColourCopy: copyButton(ias[i], ias[4], CopyKind::ColourOnly); break;
        }
        QCOMPARE(w->document().model.ias, ias);
        steps(expected == Expect::Nothing ? 0 : 1);
        if (expected != Expect::Nothing) {
            QCOMPARE(w->document().model.knop, i);
            QCOMPARE(pages()->label_lcd[i]->text(), ias[i].name);
        }
        // The next drag starts afresh and stays on its page.
        test::drag(pages()->button_knop[dropAt < 0 ? 18 : i], Qt::RightButton, ButtonPages::button_position[5]);
        // The drag before this starts from a button of the shown page, number 18 if nothing was
        // dropped, and crosses no tab. A hover left over from the first drag would have switched
        // the page.
        QCOMPARE(pages()->currentIndex(), 3);
    }

    void briefHoverKeepsThePage()
    {
        QTest::mousePress(win(), Qt::RightButton, {}, buttonCentre(0));
        QTest::mouseMove(win(), tabCentre(2));
        QTest::qWait(CrossPageDrag::HOVER_MS / 2);
        // The pointer leaves the tab halfway through the hover time, which has to cancel the
        // switch; the longer wait that follows would reveal a timer still running. The dragged
        // button is held at its centre, so it hangs 60 pixels above the second button, more than
        // its height of 42, and the release drops it on nothing.
        QTest::mouseMove(win(), buttonCentre(1) + QPoint(0, -60));
        QTest::qWait(CrossPageDrag::HOVER_MS * 2);
        QCOMPARE(pages()->currentIndex(), 0);
        QTest::mouseRelease(win(), Qt::RightButton, {}, buttonCentre(1) + QPoint(0, -60));
        steps(0);
    }

    void pageKeys()
    {
        // The keys go round: from index 0 down to 1, back up to 0, and up once more to the last
        // page, 5. From another main tab the key brings the Buttons tab forward and still takes
        // its step, here from 5 round to 0.
        QCOMPARE(pages()->currentIndex(), 0);
        press(Qt::CTRL | Qt::Key_PageDown);
        QCOMPARE(pages()->currentIndex(), 1);
        press(Qt::CTRL | Qt::Key_PageUp);
        press(Qt::CTRL | Qt::Key_PageUp);
        QCOMPARE(pages()->currentIndex(), 5);
        test::mainNotebook(&*w)->setCurrentIndex(2);
        press(Qt::CTRL | Qt::Key_PageDown);
        QCOMPARE(test::mainNotebook(&*w)->currentIndex(), 0);
        QCOMPARE(pages()->currentIndex(), 0);
    }

    void copyAndPastePage()
    {
        const Model before = w->document().model;
        QMenu *menu = tabMenu(3);
        QVERIFY(menu);
        // init() emptied the clipboard, so there is no page to paste yet.
        QVERIFY(!action(menu, "action_paste_page")->isEnabled());
        choose(menu, action(menu, "action_copy_page"));
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Page 4\npage name: PAGE 4\n")));

        menu = tabMenu(4);
        QVERIFY(menu);
        // Nothing a button paste could take.
        QVERIFY(!ButtonClipboard::held());
        choose(menu, action(menu, "action_paste_page"));
        // Page content is compared as a whole; the widget checks after it make sure the name, the
        // colour and the LCD labels were redrawn too. Button 24 is the first of page 5 and button
        // 18 the first of page 4.
        QCOMPARE(pageContent(w->document().model, 4), pageContent(before, 3));
        QCOMPARE(pages()->entry_page_name[4]->text(), before.pages[3].name);
        QCOMPARE(pages()->combobox_page_kleur[4]->currentIndex(), before.pages[3].color);
        QCOMPARE(pages()->label_lcd[24]->text(), before.ias[18].name);
        // Copying renumbers nothing: page 6 still switches buttons 1 to 6.
        QCOMPARE(w->document().model.ias[30].cmd[0], before.ias[30].cmd[0]);
        QCOMPARE(w->document().model.settings, before.settings);
        // Six buttons, a name and a colour change together, yet one undo has to take them all
        // back.
        steps(1);
        test::pressUndo(w.get());
        QVERIFY(w->document().model.sameSettings(before));
    }

    // The template: page 5 holds "Page" 1 to 6, page 6 "IA On/Off" 1 to 6,
    // and the Tavik starts on page 1.
    void swapPages_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("other");
        QTest::addColumn<Prepare>("prepare");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("asked"); // "" when no question comes
        QTest::addColumn<bool>("swapped");
        QTest::addColumn<bool>("renumbered");
        const Prepare nothing = [](Model &) {};
        // Turns the "Page" commands on page 5 into another type, so that no button refers to pages
        // 3 or 4 any more.
        const Prepare noPageCommands = [](Model &m) {
            for (int k = 24; k < 30; ++k)
                m.ias[k].cmd[0].type = TYPE_CCONOFF;
        };
        // Captures the other lambda by value, because the row keeps this function and calls it
        // after swapPages_data() has returned. Entry 36 comes right after the 36 buttons on the
        // pages, and its command names page 3, one of the two swapped.
        const Prepare pedrinToPage3 = [noPageCommands](Model &m) {
            noPageCommands(m);
            m.ias[36].cmd[0] = Cmd{TYPE_PAGE_NUMBER, 3, 1};
        };
        const int yes = QMessageBox::Yes, no = QMessageBox::No, cancel = QMessageBox::Cancel;
        // Nine references for pages 1 and 2: two "Page" commands on page 5 that name them, six "IA
        // On/Off" commands for buttons 1 to 6, and the start page.
        QTest::newRow("update") << 0 << 1 << nothing << yes << "9 references" << true << true;
        // No still swaps the pages but leaves the references as they are; only Cancel calls off
        // the swap.
        QTest::newRow("leave") << 1 << 0 << nothing << no << "9 references" << true << false;
        QTest::newRow("cancel") << 0 << 1 << nothing << cancel << "9 references" << false << false;
        QTest::newRow("no references: no question") << 2 << 3 << noPageCommands << cancel << "" << true << false;
        // The space after "1 reference" makes sure the question uses the singular.
        QTest::newRow("a Pedrin action counts") << 2 << 3 << pedrinToPage3 << yes << "1 reference " << true << true;
    }
    void swapPages()
    {
        QFETCH(int, page);
        QFETCH(int, other);
        QFETCH(Prepare, prepare);
        QFETCH(int, answer);
        QFETCH(QString, asked);
        QFETCH(bool, swapped);
        QFETCH(bool, renumbered);
        loaded(prepare);
        const Model before = w->document().model;
        // The answer has to be queued before the menu is used, since the question comes up while
        // the swap is being carried out. Rows without a question queue none.
        if (!asked.isEmpty())
            dialogs::queueAnswer(QMessageBox::StandardButton(answer));

        showTab(page);
        swapByMenu(page, other);

        const QList<dialogs::Shown> shown = dialogs::takeShown();
        QCOMPARE(shown.size(), asked.isEmpty() ? 0 : 1);
        if (!asked.isEmpty())
            QVERIFY2(shown.at(0).text.contains(asked), qPrintable(shown.at(0).text));
        Model expected = before;
        // The bq:: is needed: inside the class the plain name finds this test slot and hides the
        // function of the model.
        if (swapped)
            bq::swapPages(expected, page, other, renumbered);
        QVERIFY(w->document().model.sameSettings(expected));
        QCOMPARE(pages()->entry_page_name[page]->text(), expected.pages[page].name);
        QCOMPARE(pages()->label_lcd[6 * other]->text(), expected.ias[6 * other].name);
        // The view stays on the same page number, which now shows what came from the other page.
        QCOMPARE(pages()->currentIndex(), page);
        steps(swapped ? 1 : 0);
        // Only the "update" row gets in here. Button 1 moved from index 0 to index 6, so the
        // command that switched it has to say 7, and the start page goes from 1 to 2.
        if (renumbered && asked.startsWith(QLatin1Char('9'))) {
            QCOMPARE(w->document().model.settings.var_global_start_page, other + 1);
            QCOMPARE(w->document().model.ias[30].cmd[0].cc, 7); // "IA 1" now switches the button on page 2
        }
        if (swapped) {
            // The swap and the renumbered references are a single step, so one undo has to bring
            // back both.
            test::pressUndo(w.get());
            QVERIFY(w->document().model.sameSettings(before));
        }
    }
};

// Makes the application object and runs the private slots. The .moc include has to follow because
// the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestCrossPage)
#include "test_cross_page.moc"
