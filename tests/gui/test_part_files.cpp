// Pages and buttons as files through the real window: the page tab and
// footswitch menus opened with right clicks, a load as one undo step that
// gives what Copy page / Paste page give, the command line's pair against
// the window byte for byte, bad files refused with nothing changed, and
// Ctrl+Shift+D comparing with a file.
#include "actions/compare_dialog.h"
#include "control_bar_files.h"
#include "formats/page_file.h"
#include "history_fixture.h"
#include "model/catalogue.h"
#include "panels/button_pages.h"
#include "widgets/drag.h"
#include "user_actions.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

using namespace bq;

namespace {

// Runs the built command line program and waits up to a minute for it. The exit code comes back
// through status, and what it wrote to standard error is returned so that QVERIFY2 can print it
// when a run fails.
QByteArray runCli(const QStringList &arguments, int &status)
{
    QProcess p;
    p.start(QStringLiteral(BQ_BUILD_DIR "/brisko-quarnel"), arguments);
    p.waitForFinished(60000);
    status = p.exitCode();
    return p.readAllStandardError();
}

} // namespace

class TestPartFiles : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void aSavedPageLoadsAsPastePagePuts();
    void aButtonLoadSaysItKeepsReferences();
    void badFilesChangeNothing_data();
    void badFilesChangeNothing();
    void compareWithAFileTakesTickedButtons();

private:
    // Owns the window under test. A test may assign a second editor to it: the new window is made
    // first, then the assignment destroys the old one.
    std::unique_ptr<MainWindow> w;
    // One folder for the whole run, because QTest calls each test function on the same object.
    // Files stay between tests, so a test that needs its own content writes it first.
    QTemporaryDir dir;

    // Clicks go to the native window, not to a widget, so Qt finds the widget under the point as
    // it does for a real mouse.
    QWindow *win() { return w->windowHandle(); }
    ButtonPages *pages() { return test::part<ButtonPages>(w.get()); }
    // Tab rectangles are in the tab bar's coordinates, so the centre is mapped to the window's,
    // which win() clicks need.
    QPoint tabCentre(int page)
    {
        QTabBar *bar = pages()->tabBar();
        return bar->mapTo(w.get(), bar->tabRect(page).center());
    }
    // Gives the open popup only if it is a menu with the expected object name and is on screen;
    // null makes pick() return false instead of clicking in a wrong menu.
    QMenu *openedMenu(const char *name)
    {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || menu->objectName() != QLatin1String(name) || !QTest::qWaitForWindowExposed(menu))
            return nullptr;
        return menu;
    }
    // Right-clicks and picks the entry `action` of the menu that opens.
    bool pick(QPoint at, const char *menuName, const char *action)
    {
        QTest::mouseClick(win(), Qt::RightButton, {}, at);
        QMenu *menu = openedMenu(menuName);
        QAction *a = menu ? menu->findChild<QAction *>(QLatin1String(action)) : nullptr;
        if (!a)
            return false;
        // The action's rectangle is in the menu's own coordinates, so this click goes to the menu.
        // File names and answers have to be queued before pick() is called, since the click sets
        // the action going.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        return true;
    }
    // Pages count from 0 here, so 3 is the tab the messages call page 4. The left click brings the
    // page to the front before the right click opens its menu.
    bool pageMenu(int page, const char *action)
    {
        QTest::mouseClick(win(), Qt::LeftButton, {}, tabCentre(page));
        return pick(tabCentre(page), "menu_page", action);
    }
    // There are six buttons to a page, so k / 6 is the tab to open first: button 8 is on tab 1. A
    // button on a hidden page could not be clicked.
    bool buttonMenu(int k, const char *action)
    {
        QTest::mouseClick(win(), Qt::LeftButton, {}, tabCentre(k / 6));
        return pick(pages()->button_knop[k]->mapTo(w.get(), QPoint(21, 21)), "menu_button", action);
    }
    // Renames the button the window has selected; Return commits the typed text. In a fresh window
    // that is the first button of page 1.
    void rename(const QString &name)
    {
        auto *entry = test::child<QLineEdit>(w.get(), QStringLiteral("entry_name_np"));
        test::retype(entry, name);
        QTest::keyClick(entry, Qt::Key_Return);
    }
};

// Runs before every test function and data row, so each begins with an unedited window. It must be
// active or key presses would not reach it.
void TestPartFiles::init()
{
    w = test::startedWindow();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
}

// Queued answers and recorded messages live outside the window, so they are cleared here or they
// would leak into the next test.
void TestPartFiles::cleanup()
{
    w.reset();
    dialogs::forgetAnswers();
    dialogs::takeShown();
}

void TestPartFiles::aSavedPageLoadsAsPastePagePuts()
{
    rename("Mine");
    const QString pageFile = dir.filePath("page.json");
    dialogs::setNextFileName(dir.filePath("page")); // the suffix is added
    QVERIFY(pageMenu(0, "action_save_page_as"));
    QVERIFY(dialogs::takeShown().isEmpty());
    QVERIFY(QFile::exists(pageFile));
    // What Copy page puts on the clipboard, for the paste below.
    QVERIFY(pageMenu(0, "action_copy_page"));
    const HexImage saved = test::saveThroughControlBar(*w, dir);
    // Kept under its own name for the export below, because later saves in this folder go to
    // out.hex again.
    QVERIFY(fixture::writeFile(dir.filePath("first.hex"), fixture::joined(saved.newLines)));

    // Another editor: the file onto page 4, then Paste page onto page 4 of a third.
    w = test::startedWindow();
    // Index 18 is 3 * 6, the first button of page 4, where the renamed first button of page 1 must
    // land.
    const QString templateName = w->document().model.ias[18].name;
    const int steps = w->document().undoStack().count();
    dialogs::setNextFileName(pageFile);
    dialogs::queueAnswer(QMessageBox::Ok);
    QVERIFY(pageMenu(3, "action_load_page"));
    QCOMPARE(dialogs::takeShown().first().text, QStringLiteral("Load page.json onto page 4?"));
    QCOMPARE(w->document().model.ias[18].name, QStringLiteral("Mine"));
    QCOMPARE(w->document().undoStack().count(), steps + 1);
    // Screen and saved file are taken before the undo, as the reference for both the paste and the
    // command line.
    const QStringList loadedScreen = test::screen(w.get());
    const HexImage loaded = test::saveThroughControlBar(*w, dir);
    // One undo step takes the load back.
    test::pressUndo(w.get());
    QCOMPARE(w->document().model.ias[18].name, templateName);

    // A third fresh window: the page copied in the first one is still on the clipboard, so it can
    // be pasted here.
    w = test::startedWindow();
    QVERIFY(pageMenu(3, "action_paste_page"));
    QCOMPARE(test::screen(w.get()), loadedScreen);
    QVERIFY(test::saveThroughControlBar(*w, dir).newLines == loaded.newLines);

    // The command line's pair gives the same files, byte for byte.
    int status = -1;
    const QString cliPage = dir.filePath("cli-page.json"), cliHex = dir.filePath("cli.hex");
    // The command line counts pages from 1: "1" here is tab 0, and "4" in the import below is tab
    // 3.
    QByteArray err = runCli({"export-page", dir.filePath("first.hex"), "1", "-o", cliPage}, status);
    QVERIFY2(status == 0, err.constData());
    QCOMPARE(fixture::readFile(cliPage), fixture::readFile(pageFile));
    // The bytes can match only if default.hex holds the same settings a fresh window starts from.
    err = runCli({"import-page", pageFile, "4", "--onto", QStringLiteral(BQ_BUILD_DIR "/bin/default.hex"), "-o", cliHex},
                 status);
    QVERIFY2(status == 0, err.constData());
    QCOMPARE(fixture::readFile(cliHex), fixture::joined(loaded.newLines));
}

void TestPartFiles::aButtonLoadSaysItKeepsReferences()
{
    IA trick = clearedButton();
    trick.name = QStringLiteral("Loop");
    trick.color = 3;
    // One command that names a page and one that names a button, which makes the "2 numbers" of
    // the question below.
    trick.cmd[0] = Cmd{TYPE_PAGE_NUMBER, 6, 1};
    trick.cmd[1] = Cmd{TYPE_IAONOFF, 2, 1};
    QVERIFY(fixture::writeFile(dir.filePath("trick.json"), buttonFileJson(trick)));
    const Model before = w->document().model;

    dialogs::setNextFileName(dir.filePath("trick.json"));
    dialogs::queueAnswer(QMessageBox::Ok);
    QVERIFY(buttonMenu(8, "action_load_button"));
    QCOMPARE(dialogs::takeShown().first().text,
             QStringLiteral("Load trick.json onto IA 9?\n\nThe file holds 2 numbers that name pages or buttons "
                            "(\"Page\" and \"IA On/Off\" commands). They are kept as stored, as a paste keeps "
                            "them, so they may point elsewhere here."));
    // Only button 8 is changed in the expected model, so a load that touched any other button
    // would fail too.
    Model expected = before;
    copyButton(expected.ias[8], trick, CopyKind::Full);
    QVERIFY(w->document().model.sameSettings(expected));
    QCOMPARE(test::child<QLineEdit>(w.get(), QStringLiteral("entry_name_np"))->text(), QStringLiteral("Loop"));

    // Saved again from the window, the file is the same; CLI export agrees.
    dialogs::setNextFileName(dir.filePath("again.json"));
    QVERIFY(buttonMenu(8, "action_save_button_as"));
    // Equal bytes show that the page and button numbers went through the load and the save
    // unchanged.
    QCOMPARE(fixture::readFile(dir.filePath("again.json")), buttonFileJson(trick));
    test::saveThroughControlBar(*w, dir);
    int status = -1;
    // Button 9 of the command line is index 8 here; out.hex is what the control bar has just
    // saved.
    const QByteArray err = runCli({"export-button", dir.filePath("out.hex"), "9", "-o", dir.filePath("cli.json")}, status);
    QVERIFY2(status == 0, err.constData());
    QCOMPARE(fixture::readFile(dir.filePath("cli.json")), buttonFileJson(trick));

    test::pressUndo(w.get());
    QVERIFY(w->document().model.sameSettings(before));
}

// Each row gives a file's content and the message expected after its path. The rows fail at
// different stages: parsing, the format field, a value's length and the size of the file.
void TestPartFiles::badFilesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem");
    QTest::newRow("not JSON") << QByteArray("page 1: amp") << "This is not JSON: illegal value at character 1";
    QTest::newRow("a button file") << buttonFileJson(clearedButton())
                                   << "format: \"brisko-quarnel-button\" is not one of brisko-quarnel-page";
    QByteArray tooLong = pageFileJson(PageContent{});
    // The replacement is 19 characters long, over the limit of 12. The JSON stays well formed, so
    // only the length can be refused.
    tooLong.replace("\"name\": \"\"", "\"name\": \"A name far too long\"");
    QTest::newRow("a name too long") << tooLong << "name: \"A name far too long\" is longer than 12 characters";
    // 10 * 1024 * 1024 is 10485760. It is not JSON either, so the message also shows that size is
    // checked before parsing.
    QTest::newRow("10 MB of junk") << QByteArray(10 * 1024 * 1024, '{')
                                   << "The file is 10485760 bytes, far more than any page or button file";
}

void TestPartFiles::badFilesChangeNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    const QString path = dir.filePath("bad.json");
    QVERIFY(fixture::writeFile(path, content));
    const QStringList before = test::screen(w.get());
    const int steps = w->document().undoStack().count();
    dialogs::setNextFileName(path);
    QVERIFY(pageMenu(2, "action_load_page"));
    const QList<dialogs::Shown> shown = dialogs::takeShown();
    // A single message, the error: the file is refused before the question whether to load it, so
    // no answer is queued.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, dialogs::Shown::Error);
    QCOMPARE(shown.first().text, path + QStringLiteral(": ") + problem);
    QCOMPARE(test::screen(w.get()), before);
    QCOMPARE(w->document().undoStack().count(), steps);
    // A refused load must not leave the window marked as having unsaved changes.
    QVERIFY(!w->isWindowModified());
}

void TestPartFiles::compareWithAFileTakesTickedButtons()
{
    HexImage other = fixture::templateImage();
    // Two buttons get new names in the file, but only button 7 will be ticked; button 20 shows
    // that an unticked difference is left alone.
    fixture::setBytes(other, 7, 24, "Blip");
    fixture::setBytes(other, 20, 24, "Fuzz");
    QVERIFY(fixture::writeFile(dir.filePath("other.hex"), fixture::joined(other.newLines)));
    const QString name20 = w->document().model.ias[20].name;

    dialogs::setNextFileName(dir.filePath("other.hex"));
    // The first function opens the dialog with the shortcut, the second works in it while it is
    // open.
    QVERIFY(test::onModal<CompareDialog>(
        [&] { QTest::keyClick(test::keyTarget(w.get()), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier); },
        [&](CompareDialog *dialog) {
            QCOMPARE(dialog->findChildren<QCheckBox *>().size(), 2);
            auto *box = test::child<QCheckBox>(dialog, QStringLiteral("check_take_7"));
            // Clicks near the left edge, on the box itself: a check box can be wider than its
            // label, and a click in its middle could then miss.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            test::click(test::child<QPushButton>(dialog, QStringLiteral("button_take_from_file")));
        }));
    QCOMPARE(w->document().model.ias[7].name, QStringLiteral("Blip"));
    QCOMPARE(w->document().model.ias[20].name, name20);
    // The dialog had the focus, so the main window must be active again before undo.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    test::pressUndo(w.get());
    QCOMPARE(w->document().model.ias[7].name, QStringLiteral("CC 2"));
}

QTEST_MAIN(TestPartFiles)
#include "test_part_files.moc"
