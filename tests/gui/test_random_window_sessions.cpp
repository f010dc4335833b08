// Random sessions in the real window: a few hundred seeded clicks, typed
// names and numbers, list choices, right-drags with and without modifiers,
// clipboard and history keys, menus, loads and saves, driven offscreen as a
// user drives them. After every action the history holds as without a window
// (see test_random_sessions), the title's mark is the document's, and a walk
// through the history and back leaves the window showing what it showed. A
// failure names the seed and the shortest list of actions that still fails.
#include "control_bar_files.h"
#include "history_fixture.h"
#include "random_session.h"
#include "user_actions.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

using namespace bq;
using session::pick;
using session::Random;
using session::Step;
using test::child;

namespace {

// Where the window keeps its open settings.
Document &documentOf(MainWindow &w) { return w.document(); }


// One run's state, with helpers that find widgets by object name and drive them by mouse and key
// events. Members are destroyed in reverse order, so the window goes before the folder whose files
// it loaded and saved.
struct Session {
    QTemporaryDir dir{session::scratchTemplate()};
    std::unique_ptr<MainWindow> w = test::startedWindow();
    // Takes a path inside dir, so dir has to be declared above it.
    session::History history{dir.filePath(QStringLiteral("check.hex"))};
    // Helpers set this instead of returning an error. Nothing resets it, because play ends the
    // session at the first text it finds here.
    QString trouble; // what the last action could not do as a user would

    template <typename W = QWidget> W *widget(const QString &name) { return child<W>(w.get(), name); }
    // Joins base and number with an underscore: widget("spinbox_cc", 2) looks for "spinbox_cc_2".
    template <typename W = QWidget> W *widget(const char *base, int i)
    {
        return widget<W>(QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(i));
    }
    QTabWidget *mainTabs() { return widget<QTabWidget>(QStringLiteral("main_notebook")); }
    QTabWidget *pageTabs() { return widget<QTabWidget>(QStringLiteral("page_notebook")); }
    QWidget *keyTarget() { return test::keyTarget(w.get()); }

    // The page tabs are reached through the first main tab, so that one is clicked first; an
    // earlier action may have left another main tab showing.
    void showPage(int page)
    {
        QTest::mouseClick(mainTabs()->tabBar(), Qt::LeftButton, {}, mainTabs()->tabBar()->tabRect(0).center());
        QTest::mouseClick(pageTabs()->tabBar(), Qt::LeftButton, {}, pageTabs()->tabBar()->tabRect(page).center());
    }
    void showTab(int tab)
    {
        QTest::mouseClick(mainTabs()->tabBar(), Qt::LeftButton, {}, mainTabs()->tabBar()->tabRect(tab).center());
    }
    // Pages hold six footswitches each, while the widget's number runs on across pages: k = 13
    // shows page 13 / 6 = 2 and returns button_knop_13. The page is shown first, so the caller
    // gets a button it can click.
    QWidget *footswitch(int k)
    {
        showPage(k / 6);
        return widget("button_knop", k);
    }
    // The user's window has the keyboard, also after a list or menu closed.
    void activate()
    {
        if (!w->isActiveWindow()) {
            // The offscreen platform leaves a closed list's popup active.
            QApplication::setActiveWindow(w.get());
            w->activateWindow();
            if (!QTest::qWaitForWindowActive(w.get()))
                trouble = QStringLiteral("the window did not become active again");
        }
    }
    // Activates again after the click, so that whatever the action types next goes to an active
    // window.
    void select(int k)
    {
        test::click(footswitch(k));
        activate();
    }
    // The target is looked up only after activate, since the keyboard focus can change when the
    // window becomes active again.
    void key(QKeyCombination combination)
    {
        activate();
        QTest::keyClick(keyTarget(), combination.key(), combination.keyboardModifiers());
    }
    // Answers the unsaved-changes question, should it come, with Discard.
    void discardIfAsked()
    {
        // Queued only for a modified document, so that an answer nobody asks for does not wait for
        // some later dialog.
        if (documentOf(*w).isModified())
            dialogs::queueAnswer(QMessageBox::Discard);
    }
    // The menu a real right click opens, and one of its entries chosen when
    // it is enabled.
    void chooseFromMenu(QPoint globalAt, QWidget *clicked, const char *menuName, const QString &actionName)
    {
        // Through the window, as the platform delivers it, so a context menu
        // event comes too.
        QTest::mouseClick(w->windowHandle(), Qt::RightButton, {}, clicked->mapTo(w.get(), clicked->mapFromGlobal(globalAt)));
        // Sent only when the click opened no popup and the widget handles its own menu requests;
        // otherwise the same right click would ask for a menu twice.
        if (!QApplication::activePopupWidget() && clicked->contextMenuPolicy() == Qt::CustomContextMenu) {
            // After a popup closed, the offscreen platform may not follow a
            // right click with its context menu event; send what it sends.
            QContextMenuEvent event(QContextMenuEvent::Mouse, clicked->mapFromGlobal(globalAt), globalAt);
            // sendEvent delivers before it returns, so the event may live on the stack and the
            // popup can be looked for right after it.
            QApplication::sendEvent(clicked, &event);
        }
        // The cast gives null both when no popup is open and when the popup is not a menu, so
        // either case ends in the same message as a menu of the wrong name.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // The menu must be exposed before it is clicked, as the click goes to the place of the
        // entry inside it.
        if (!menu || menu->objectName() != QLatin1String(menuName) || !QTest::qWaitForWindowExposed(menu)) {
            trouble = QStringLiteral("the right click opened no %1").arg(QLatin1String(menuName));
            return;
        }
        QAction *action = menu->findChild<QAction *>(actionName);
        // A missing or disabled entry is not trouble: the menu is closed and the action changes
        // nothing, which the checks after it must accept too.
        if (action && action->isEnabled())
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        else
            menu->close();
    }
};

// Draws the length first and then each letter, so the same state of r gives the same name. The
// length is 1 + pick(r, 5), hence at least one letter.
QString someName(Random &r)
{
    // The space may land at either end of a name or make up all of it, so names with outer blanks
    // are part of the sessions.
    static const QString letters = QStringLiteral("ABXYZ09 -~");
    QString name;
    for (int n = 1 + pick(r, 5); n > 0; --n)
        name += letters[pick(r, int(letters.size()))];
    return name;
}

// Return ends the edit in the field itself; the actions that call retype alone leave the typed
// text pending.
void typeAndReturn(QWidget *field, const QString &text)
{
    test::retype(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

using Kind = session::Kind<Session>;

// A step stores an index into this list, and the texts must match the entries of the command
// boxes. A changed length also changes the range drawn from, so the same seeds then give other
// sessions.
const QStringList kCommands = {QStringLiteral("none"), QStringLiteral("CC On/Off"), QStringLiteral("Page"),
                               QStringLiteral("IA On/Off"), QStringLiteral("Preset (PC)"), QStringLiteral("CC Value")};

// Each row pairs a function that draws a step with one that plays it. Drawing uses only the random
// source and touches no window, so a step is plain numbers and text that can be replayed in any
// shorter list. A trailing true marks the actions that end with an undo or redo, which the history
// check has to know.
const std::vector<Kind> &kinds()
{
    // Built once and kept, so play may hold a reference to a row. A step's kind is its index in
    // this table.
    static const std::vector<Kind> all = {
        {"type a name, Return", 5, [](Random &r) { return Step{0, pick(r, MAX2), 0, 0, 0, someName(r)}; },
         [](Session &s, const Step &t) {
             // The name field is shared by the footswitches, so the selection decides whose name
             // is typed.
             s.select(t.a);
             typeAndReturn(s.widget(QStringLiteral("entry_name_np")), t.text);
         }},
        {"type a name and a number, press another button", 5,
         [](Random &r) { return Step{0, pick(r, MAX2), pick(r, SLOTS), pick(r, 256), 0, someName(r)}; },
         [](Session &s, const Step &t) {
             s.select(t.a);
             test::retype(s.widget(QStringLiteral("entry_name_np")), t.text);
             test::retype(s.widget("spinbox_cc", t.b), QString::number(t.c));
             // No Return was pressed, so leaving the fields has to bring the typed name and number
             // into the document. The modulo wraps from the last footswitch to the first, and the
             // next one may lie on another page: from 5 to 6 the page changes from 0 to 1.
             s.select((t.a + 1) % MAX2);
         }},
        {"type a name, undo", 3, [](Random &r) { return Step{0, pick(r, MAX2), 0, 0, 0, someName(r)}; },
         [](Session &s, const Step &t) {
             s.select(t.a);
             QWidget *name = s.widget(QStringLiteral("entry_name_np"));
             name->setFocus();
             test::retype(name, t.text);
             // Undo arrives while the typed name is still pending, without a Return before it.
             test::pressUndo(s.w.get());


         },
         true},
        {"choose a colour", 5, [](Random &r) { return Step{0, pick(r, MAX2), pick(r, COLOURS), 0, 0, {}}; },
         [](Session &s, const Step &t) {
             s.select(t.a);
             test::choose(s.widget<QComboBox>(QStringLiteral("combobox_kleur_np")), QLatin1String(kleuren[size_t(t.b)]));
         }},
        {"click steps or a group", 4, [](Random &r) { return Step{0, pick(r, MAX2), pick(r, 6), 0, 0, {}}; },
         [](Session &s, const Step &t) {
             s.select(t.a);
             // Values 0 to 4 pick a group's radio button and 5 the steps check box, so one draw
             // covers both.
             test::click(t.b == 5 ? s.widget(QStringLiteral("checkbutton_steps_np")) : s.widget("radiobutton_group_np", t.b));
         }},
        {"choose a command", 5,
         [](Random &r) { return Step{0, pick(r, MAX2), pick(r, SLOTS), pick(r, int(kCommands.size())), 0, {}}; },
         [](Session &s, const Step &t) {
             s.select(t.a);
             test::choose(s.widget<QComboBox>("combobox_cmd", t.b), kCommands[t.c]);
         }},
        {"arrow on a number", 4, [](Random &r) { return Step{0, pick(r, MAX2), pick(r, 2 * SLOTS), pick(r, 2), 0, {}}; },
         [](Session &s, const Step &t) {
             s.select(t.a);
             // One draw covers two columns: below SLOTS it is a spinbox_cc, from SLOTS on a
             // spinbox_ch, and the remainder is the row. SLOTS + 1 therefore means spinbox_ch_1.
             QTest::keyClick(s.widget(t.b < SLOTS ? "spinbox_cc" : "spinbox_ch", t.b % SLOTS), t.c ? Qt::Key_Up : Qt::Key_Down);
         }},
        {"page name and colour", 3, [](Random &r) { return Step{0, pick(r, PAGES), pick(r, COLOURS), 0, 0, someName(r)}; },
         [](Session &s, const Step &t) {
             s.showPage(t.a);
             typeAndReturn(s.widget("entry_page_name", t.a), t.text);
             test::choose(s.widget<QComboBox>("combobox_page_kleur", t.a), QLatin1String(kleuren[size_t(t.b)]));
         }},
        {"right-drag", 6, [](Random &r) { return Step{0, pick(r, MAX2), pick(r, 6), pick(r, 3), 0, {}}; },
         [](Session &s, const Step &t) {
             // Keeps the drop on the source's page, where it can be seen: t.a = 8 and t.b = 5 give
             // 6 * 1 + 5 = 11. With t.b = 2 the target is 8 again, a drag onto the button itself.
             const int onPage = 6 * (t.a / 6) + t.b;
             static const Qt::KeyboardModifiers keys[] = {{}, Qt::ShiftModifier, Qt::ControlModifier};
             // Shows the page before the target's position is read.
             QWidget *source = s.footswitch(t.a);
             test::drag(source, Qt::RightButton, s.widget("button_knop", onPage)->pos(), keys[t.c]);
         }},
        {"copy, paste or paste colour by keys", 6,
         [](Random &r) { return Step{0, pick(r, MAX2), pick(r, 3), 0, 0, {}}; },
         [](Session &s, const Step &t) {
             s.select(t.a);
             // In the order of the row's label. A paste can come before any copy, as play starts
             // with an empty clipboard.
             static const QKeyCombination keys[] = {Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_V,
                                                    Qt::CTRL | Qt::SHIFT | Qt::Key_V};
             s.key(keys[t.b]);
         }},
        {"clear by the footswitch menu", 2, [](Random &r) { return Step{0, pick(r, MAX2), 0, 0, 0, {}}; },
         [](Session &s, const Step &t) {
             QWidget *button = s.footswitch(t.a);
             // The point is passed in screen coordinates because chooseFromMenu maps it back for
             // both the click and the event.
             s.chooseFromMenu(button->mapToGlobal(QPoint(21, 21)), button, "menu_button", QStringLiteral("action_clear"));
         }},
        {"copy or paste a page by the tab menu", 3, [](Random &r) { return Step{0, pick(r, PAGES), pick(r, 2), 0, 0, {}}; },
         [](Session &s, const Step &t) {
             s.showPage(t.a);
             QTabBar *bar = s.pageTabs()->tabBar();
             // The menu belongs to the whole tab bar, so the place of the click, the middle of the
             // tab, says which page is meant.
             s.chooseFromMenu(bar->mapToGlobal(bar->tabRect(t.a).center()), bar, "menu_page",
                              t.b ? QStringLiteral("action_paste_page") : QStringLiteral("action_copy_page"));
         }},
        {"Exp. Input: Pedrin command", 2, [](Random &r) { return Step{0, pick(r, PEDRIN_ACTIONS), pick(r, 3), 0, 0, {}}; },
         [](Session &s, const Step &t) {
             s.showTab(1);
             static const QStringList pedrin = {QStringLiteral("none"), QStringLiteral("Page"), QStringLiteral("CC On/Off")};
             test::choose(s.widget<QComboBox>("combobox_cmd_pedrin", t.a), pedrin[t.b]);
         }},
        {"Global: a check or an arrow", 3, [](Random &r) { return Step{0, pick(r, 3), pick(r, 2), 0, 0, {}}; },
         [](Session &s, const Step &t) {
             s.showTab(2);
             // The arrow's direction in t.b counts only for the two number fields; the check box
             // ignores it.
             if (t.a == 0)
                 test::click(s.widget(QStringLiteral("checkbutton_global_reset_steps")));
             else
                 QTest::keyClick(s.widget(t.a == 1 ? QStringLiteral("spinbox_global_start_page")
                                                   : QStringLiteral("spinbox_global_looper_page")),
                                 t.b ? Qt::Key_Up : Qt::Key_Down);
         }},
        {"load from computer", 2, [](Random &r) { return Step{0, pick(r, 2), 0, 0, 0, {}}; },
         [](Session &s, const Step &t) {
             HexImage image = fixture::templateImage();
             // With t.a set the file differs from the template, so a load can bring in settings no
             // edit has made.
             if (t.a)
                 fixture::setBytes(image, 6, 24, "LOAD");
             // Has to be queued before the load, because the question comes in the middle of it.
             s.discardIfAsked();
             test::loadThroughControlBar(*s.w, s.dir, image);
             dialogs::forgetAnswers();
             // A load gives the history a new clean state, which the record must learn before the
             // next check compares the modified mark.
             s.history.cleanNow(documentOf(*s.w));
         }},
        {"save to computer", 2, [](Random &) { return Step{}; },
         [](Session &s, const Step &) {
             test::saveThroughControlBar(*s.w, s.dir);
             s.history.cleanNow(documentOf(*s.w));
         }},
        {"undo", 8, [](Random &r) { return Step{0, pick(r, 2), 0, 0, 0, {}}; },
         [](Session &s, const Step &) {
             s.activate();
             test::pressUndo(s.w.get());
         },
         true},
        {"redo", 5, [](Random &r) { return Step{0, pick(r, 2), 0, 0, 0, {}}; },
         [](Session &s, const Step &t) {
             s.activate();
             // Redo has two key combinations; the draw decides which one is pressed.
             t.a ? test::pressRedo(s.w.get()) : test::pressRedoY(s.w.get());
         },
         true},
    };
    return all;
}

// These two bind the table, so that session code can be handed functions that take a seed or a
// step alone.
std::vector<Step> draw(unsigned seed, int length) { return session::draw(seed, length, kinds()); }
QString describe(const Step &s) { return session::describe(s, kinds()); }

// The window's own checks beside the history's: the title shows the mark,
// and walking the history and back shows the same window.
QString check(Session &s, bool undoOrRedo)
{
    Document &doc = documentOf(*s.w);
    // Taken before the history check, since that check itself walks the document back and forth.
    const QStringList shown = test::screen(s.w.get());
    if (const QString problem = s.history.check(doc, undoOrRedo); !problem.isEmpty())
        return problem;
    if (s.w->isWindowModified() != doc.isModified())
        return QStringLiteral("the title's mark is not the document's");
    if (const QStringList after = test::screen(s.w.get()); after != shown) {
        QStringList changed;
        // Stops at the shorter list. Lists of different length still fail, but only the rows they
        // share are named.
        for (int i = 0; i < after.size() && i < shown.size(); ++i)
            if (after[i] != shown[i])
                changed << shown[i] + QStringLiteral(" became ") + after[i];
        return QStringLiteral("after undo and redo back to the same step the window shows something else (%1)")
            .arg(changed.join(QStringLiteral(", ")));
    }
    return {};
}

// Returns an empty text when every step held. Each call builds its own window, so a shortened list
// starts from the same state as the full one.
QString play(const std::vector<Step> &steps)
{
    // The clipboard belongs to the application and outlives a Session, so a copy from an earlier
    // run could otherwise be pasted in this one.
    QGuiApplication::clipboard()->clear();
    Session s;
    s.w->activateWindow();
    if (!QTest::qWaitForWindowActive(s.w.get()))
        return QStringLiteral("the window did not become active");
    // Recording starts before the first action, so the history is measured against the untouched
    // document.
    s.history.start(documentOf(*s.w));
    for (size_t i = 0; i < steps.size(); ++i) {
        const Kind &kind = kinds()[size_t(steps[i].kind)];
        s.activate();
        kind.play(s, steps[i]);
        // Comes before the other checks: an action that could not be carried out says nothing
        // about the history.
        if (!s.trouble.isEmpty())
            return QStringLiteral("after action %1, %2: %3").arg(i + 1).arg(describe(steps[i]), s.trouble);
        // A popup left open would take the clicks and keys of the next action.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (!dialogs::takeShown().isEmpty())
            return QStringLiteral("after action %1, %2: a message came").arg(i + 1).arg(describe(steps[i]));
        if (const QString problem = check(s, kind.undoOrRedo); !problem.isEmpty())
            return QStringLiteral("after action %1, %2: %3").arg(i + 1).arg(describe(steps[i]), problem);
    }
    return {};
}

} // namespace

namespace {

// The offscreen platform says, at every menu, what it cannot do for popups.
QtMessageHandler platformHandler = nullptr;
// Drops only texts with this beginning and passes the rest to the handler that was installed
// before, so other warnings still come through.
void withoutPopupNotes(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith(QLatin1String("This plugin does not support")))
        return;
    platformHandler(type, context, text);
}

} // namespace

class TestRandomWindowSessions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platformHandler = qInstallMessageHandler(withoutPopupNotes); }
    // Puts back the handler that initTestCase replaced.
    void cleanupTestCase() { qInstallMessageHandler(platformHandler); }

    // One row a seed, so each has the test function's time to itself.
    void sessions_data() { session::addSeedRows({101, 102, 103}, 100); }
    void sessions()
    {
        QFETCH(unsigned, seed);
        QFETCH(int, length);
        // Gets play and describe as functions, so that it can run shorter lists of the same steps
        // and name them in the message. An empty result is a pass.
        const QString failure = session::failure(seed, draw(seed, length), play, describe);
        if (!failure.isEmpty())
            QFAIL(qPrintable(failure));
    }
};

QTEST_MAIN(TestRandomWindowSessions)
#include "test_random_window_sessions.moc"
