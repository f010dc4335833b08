// The started window: title, tabs, what the start-up decode shows, where the
// widgets stand, and a start-up without an icon.
#include "panels/button_pages.h"
#include "panels/normal_press_panel.h"
#include "user_actions.h"
#include "window_fixture.h"

#include <QWindow>

#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>

using namespace bq;
using bq::test::child;

// Checks how the window stands after start-up. Most tests read one shared window, built once in
// initTestCase(), and compare its widgets with the model, the platform's values or fixed numbers,
// down to pixels of their own pictures. Because that window is shared, drawnColours() sets up the
// hover, pressed and focus state anew for each row. The last two tests copy a chosen set of the
// program's files into a temporary folder, point a Platform at it and build their own window, with
// dialogs recorded from before its construction.
class TestWindowStartup : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> w;

private slots:
    void initTestCase() { w = test::startedWindow(); }
    void cleanupTestCase() { w.reset(); }

    void titleAndFixedSize()
    {
        // As the window system shows it: the modified mark is not there.
        QCOMPARE(w->windowHandle()->title(), QStringLiteral("Brisko Quarnel v 1.01 - build 230702"));
        QCOMPARE(w->size(), QSize(w->platform().app_width, w->platform().app_height));
        // Equal lower and upper bounds are what stops the user from resizing the window.
        QCOMPARE(w->minimumSize(), w->maximumSize());
    }

    void firstTabsShowingAndButtonOneSelected()
    {
        QCOMPARE(test::mainNotebook(&*w)->count(), 3);
        const QStringList tabs = {test::mainNotebook(&*w)->tabText(0), test::mainNotebook(&*w)->tabText(1), test::mainNotebook(&*w)->tabText(2)};
        QCOMPARE(tabs, (QStringList{"Buttons", "Exp. Input", "Global"}));
        QCOMPARE(test::mainNotebook(&*w)->currentIndex(), 0);
        QCOMPARE(test::part<ButtonPages>(&*w)->count(), 6);
        // The trailing blanks are part of the tab's label and are compared too.
        QCOMPARE(test::part<ButtonPages>(&*w)->tabText(5), QStringLiteral("Page 6      "));
        QCOMPARE(test::part<ButtonPages>(&*w)->currentIndex(), 0);
        QCOMPARE(child<QLabel>(w.get(), "label_ia_np")->text(), QStringLiteral("IA 1"));
        // knop counts from zero, so 0 goes with the label IA 1.
        QCOMPARE(w->document().model.knop, 0);
        QCOMPARE(child<QLineEdit>(w.get(), "entry_name_np")->text(), w->document().model.ias[0].name);
    }

    // The start-up decode replaced "ia1".. and 1.. on every label.
    void labelsShowTheTemplate()
    {
        for (int k = 0; k < MAX2; ++k) {
            const QString name = w->document().model.ias[k].name;
            // Checked first, because without a decode the model and the labels could both still
            // hold ia1 and the comparisons below would agree on it.
            QVERIFY2(name != QStringLiteral("ia%1").arg(k + 1), qPrintable(name));
            QCOMPARE(test::part<ButtonPages>(&*w)->label_knop_name[k]->text(), name);
            QCOMPARE(test::part<ButtonPages>(&*w)->label_lcd[k]->text(), name);
        }
        for (int p = 0; p < PAGES; ++p) {
            QCOMPARE(test::part<ButtonPages>(&*w)->entry_page_name[p]->text(), w->document().model.pages[p].name);
            // The list's order is the colour numbering: the index of the chosen entry equals the
            // number in the model.
            QCOMPARE(test::part<ButtonPages>(&*w)->combobox_page_kleur[p]->currentIndex(), w->document().model.pages[p].color);
        }
    }

    void geometry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("expected");
        // The object name doubles as the row's tag. geometry() is relative to the parent widget,
        // so a y of 0 does not mean the top of the window.
        const auto row = [](const char *name, QRect r) { QTest::newRow(name) << QString::fromLatin1(name) << r; };
        const bool win = test::testPlatform().windows;
        row("main_notebook", win ? QRect(10, 60, 860, 510) : QRect(15, 77, 910, 520));
        row("frame_controls", win ? QRect(10, 580, 860, 85) : QRect(16, 605, 910, 85));
        // The x values centre a width of 501 in the widths listed for frame_black: (880 - 501) / 2
        // gives 189 and (940 - 501) / 2 gives 219, rounded down.
        row("label_titel", QRect(win ? 189 : 219, 3, 501, 55));
        row("frame_black", QRect(0, 0, win ? 880 : 940, win ? 670 : 700));
        row("page_notebook", win ? QRect(5, 20, 485, 450) : QRect(5, 5, 525, 475));
        row("entry_page_name_2", QRect(80, 10, 100, 30));
        row("combobox_page_kleur_2", QRect(310, 10, 100, 28));
        row("label_page_kleurkleur_2", QRect(420, 10, 40, 28));
        row("label_tavik_2", QRect(10, 80, 450, 294));
        row("button_knop_7", QRect(220, 310, 42, 42));
        row("button_knop_10", QRect(215, 125, 42, 42));
        row("label_knop_name_7", QRect(220, 270, 55, 20));
        row("label_knop_name_11", QRect(385, 90, 55, 20));
        row("label_lcd_8", QRect(290, 220, 70, 35));
        row("label_lcd_9", QRect(110, 185, 90, 35));
        row("frame_normal_press", QRect(win ? 500 : 540, 10, 345, 490));
        row("label_ia_np", QRect(150, 50, 60, 30));
        row("entry_name_np", QRect(25, 110, 100, 30));
        row("checkbutton_steps_np", QRect(290, 115, 19, 16));
        row("combobox_kleur_np", QRect(25, 165, 100, 28));
        row("label_kleurkleur_np", QRect(145, 165, 40, 25));
        row("label_nr_5", QRect(5, 380, 20, 30));
        row("combobox_cmd_2", QRect(23, 284, 160, 28));
        row("frame_groep_group_np", QRect(20, 425, 300, 20));
        row("radiobutton_group_np_4", QRect(255, 0, 20, 20));
        row("label_group_np_1", QRect(win ? 150 : 160, win ? 0 : 2, 15, 20));
    }
    void geometry()
    {
        QFETCH(QString, name);
        QFETCH(QRect, expected);
        QCOMPARE(child<QWidget>(w.get(), name)->geometry(), expected);
    }

    void pageAndLcdLook()
    {
        QLabel *lcd = test::part<ButtonPages>(&*w)->label_lcd[0];
        // Read from the drawn picture, since a palette entry alone would not show that the
        // background is really painted.
        QCOMPARE(lcd->grab().toImage().pixelColor(0, 0), QColor(w->platform().kleur_lcd)); // left of the text
        QCOMPARE(lcd->palette().color(QPalette::WindowText), QColor(w->platform().kleur_btn_wit));
        QCOMPARE(test::part<ButtonPages>(&*w)->label_lcd[0]->font().family(), QStringLiteral("Courier"));
        // alignment() is a set of flags; masking tests the horizontal part and leaves the vertical
        // one open.
        QVERIFY(test::part<ButtonPages>(&*w)->label_lcd[0]->alignment() & Qt::AlignLeft);
        QVERIFY(!test::part<ButtonPages>(&*w)->combobox_page_kleur[0]->isEditable());
        QCOMPARE(test::part<ButtonPages>(&*w)->combobox_page_kleur[0]->count(), 8);
    }

    // Colours as drawn, read back from the widget's own picture.
    void drawnColours_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("state"); // "plain", "hover" (under the mouse), "down" or "focus"
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("colour");
        QTest::newRow("group radio button on black") << "radiobutton_group_np_1" << "plain" << QPoint(18, 1) << "#000000";
        QTest::newRow("group radio button None on black")
            << "radiobutton_group_np_0" << "plain" << QPoint(18, 18) << "#000000";
        // The indicator stays visible on black: white, with a dark dot when selected.
        QTest::newRow("group radio indicator") << "radiobutton_group_np_1" << "plain" << QPoint(6, 10) << "#ffffff";
        QTest::newRow("group radio indicator selected")
            << "radiobutton_group_np_0" << "plain" << QPoint(6, 10) << "#202020";
        QTest::newRow("control button black") << "button_load_from_computer" << "plain" << QPoint(8, 25) << "#000000";
        // The control button rows share the point (8, 25), so only the state accounts for black at
        // rest and #ffcc00 under the mouse or pressed.
        QTest::newRow("control button active under the mouse")
            << "button_save_to_computer" << "hover" << QPoint(8, 25) << "#ffcc00";
        QTest::newRow("control button active while pressed")
            << "button_update_firmware" << "down" << QPoint(8, 25) << "#ffcc00";
        // Inside the ridge of width 3, in the highlight background.
        QTest::newRow("control button focus ring") << "button_save_to_device" << "focus" << QPoint(3, 25) << "#25252d";
        // Same button and same point as the focus row. The ridge takes columns 0 to 2, so x = 3 is
        // the first column inside it, where the ring appears or not.
        QTest::newRow("control button without focus has no ring")
            << "button_save_to_device" << "plain" << QPoint(3, 25) << "#000000";
        // Background kleur_back and no border in every state, also pressed.
        QTest::newRow("logo pressed stays on black") << "button_logo" << "down" << QPoint(2, 2) << "#000000";
        QTest::newRow("logo with the focus stays on black") << "button_logo" << "focus" << QPoint(2, 2) << "#000000";
    }
    void drawnColours()
    {
        QFETCH(QString, name);
        QFETCH(QString, state);
        QFETCH(QPoint, at);
        QFETCH(QString, colour);
        auto *widget = child<QWidget>(w.get(), name);
        // The pointer over the widget, or parked on the title.
        QTest::mouseMove(state == QLatin1String("hover") ? widget : w.get(),
                         state == QLatin1String("hover") ? QPoint(30, 25) : QPoint(5, 5));
        // Enter and leave events come through the event loop, so this keeps polling. The rows
        // without hover wait as well, until the pointer has left a widget that an earlier row put
        // it on.
        QTRY_COMPARE(widget->underMouse(), state == QLatin1String("hover"));
        // setDown() gives the pressed look without emitting pressed() or clicked(), so the
        // button's action does not start. Radio buttons are not QPushButtons and are skipped.
        if (auto *button = qobject_cast<QPushButton *>(widget))
            button->setDown(state == QLatin1String("down"));
        // Focus left by an earlier row is cleared for the other states, or its ring would show in
        // their pictures.
        if (state == QLatin1String("focus"))
            widget->setFocus(Qt::TabFocusReason);
        else if (widget->hasFocus())
            widget->clearFocus();
        // The picture is taken while the state still holds.
        const QImage picture = widget->grab().toImage();
        // Released before the comparison, because a failing QCOMPARE returns at once and would
        // leave the shared window's button down for later rows.
        if (auto *button = qobject_cast<QPushButton *>(widget))
            button->setDown(false);
        QCOMPARE(picture.pixelColor(at).name(), colour);
    }

    // A ridge: the outer and the inner half of the border of width 3 differ.
    void controlButtonsHaveARidgeOfThree()
    {
        for (const char *name : {"button_load_from_computer", "button_update_firmware"}) {
            const QImage picture = child<QWidget>(w.get(), QLatin1String(name))->grab().toImage();
            // Half the height keeps the samples on the left border, away from the corners where
            // the top and bottom edges meet it.
            const int y = picture.height() / 2;
            QVERIFY2(picture.pixel(0, y) != picture.pixel(2, y), name);
            // x = 3 is the first pixel inside the border. QColor::name() gives lower-case digits,
            // hence toLower().
            QCOMPARE(picture.pixelColor(3, y).name(), w->platform().kleur_back.toLower());
        }
    }

    // The font package makes the named families real fonts, not fallbacks.
    void fontsResolve()
    {
        // QFontInfo reports the font that was actually matched; QFont::family() would only repeat
        // the requested name.
        const QString sans = QFontInfo(w->platform().FONT).family();
#ifdef Q_OS_WIN
        // Windows has no Helvetica: the Liberation Sans shipped beside the program.
        QCOMPARE(sans, QStringLiteral("Liberation Sans"));
#else
        QVERIFY2(sans.contains(QStringLiteral("Helvetica")) || sans.contains(QStringLiteral("Nimbus Sans")),
                 qPrintable(sans));
#endif
        // Only the fixed pitch is required here, not a particular family, so another monospaced
        // font passes too.
        QVERIFY2(QFontInfo(w->platform().FONT_LCD).fixedPitch(), qPrintable(QFontInfo(w->platform().FONT_LCD).family()));
    }

    // A damaged install: one box names the folder searched and every file
    // missing there; the editor opens on the initial values but holds no
    // image: a save or a send is refused, nothing written. Pictures missing
    // beside the template are named where they are drawn, without a box.
    void damagedInstallSaysWhatIsMissing_data()
    {
        QTest::addColumn<bool>("folderThere");
        QTest::addColumn<QStringList>("present"); // own files copied into the folder
        const QStringList all = test::testPlatform().ownFiles();
        QStringList withoutTemplate = all;
        withoutTemplate.removeAll(QStringLiteral("default.hex"));
        // The folder is not created in this row, so there is nothing to copy into it.
        QTest::newRow("no bin folder") << false << QStringList{};
        QTest::newRow("template missing") << true << withoutTemplate;
        // The icon is copied along because its absence alone brings up a box, as
        // missingIconShowsOneBoxAndStartsUp() shows, while this row expects none.
        QTest::newRow("pictures missing") << true << QStringList{"default.hex", test::testPlatform().iconFile};
    }
    void damagedInstallSaysWhatIsMissing()
    {
        QFETCH(bool, folderThere);
        QFETCH(QStringList, present);
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("Brisko Quarnel/bin"));
        if (folderThere)
            QVERIFY(QDir().mkpath(bin));
        for (const QString &name : present)
            QVERIFY(QFile::copy(QStringLiteral(BQ_BUILD_DIR "/bin/") + name, bin + QLatin1Char('/') + name));
        Platform platform = test::testPlatform();
        // The slash is added only here, since the message is later searched for the folder name
        // without it.
        platform.path_bin = bin + QLatin1Char('/');
        const bool templateThere = present.contains(QStringLiteral("default.hex"));

        // Recording starts before the window is constructed, because the constructor can already
        // show a box. Taking the list once drops what earlier tests left.
        dialogs::setRecording(true);
        dialogs::takeShown();
        MainWindow window(platform);
        window.startUp();
        window.show();
        const QList<dialogs::Shown> shown = dialogs::takeShown();
        // One box even in the row without a folder, where the icon is missing as well: the
        // failures are reported together.
        QCOMPARE(shown.size(), templateThere ? 0 : 1);
        QCOMPARE(window.document().image.newLines.empty(), !templateThere);
        if (templateThere) {
            QCOMPARE(test::part<ButtonPages>(&window)->label_lcd[0]->text(), window.document().model.ias[0].name);
            // What follows concerns an editor without an image, so the row with the template ends
            // here.
            return;
        }
        QCOMPARE(shown[0].kind, dialogs::Shown::Error);
        QVERIFY2(shown[0].text.contains(QDir::toNativeSeparators(bin)), qPrintable(shown[0].text));
        // Built by removal from ownFiles(), so the order of the names counts too. With only the
        // template missing the box must contain "Missing: default.hex" and a line end, which shows
        // that no further name follows.
        QStringList missing = platform.ownFiles();
        for (const QString &name : present)
            missing.removeAll(name);
        QVERIFY2(shown[0].text.contains(QStringLiteral("Missing: ") + (folderThere ? QString() : QStringLiteral("the whole folder: "))
                                        + missing.join(QStringLiteral(", ")) + QStringLiteral("\n")),
                 qPrintable(shown[0].text));
        // Index 6 is the seventh button. Its initial label stays because no decode replaced it.
        QCOMPARE(test::part<ButtonPages>(&window)->label_knop_name[6]->text(), QStringLiteral("ia7"));
        QCOMPARE(window.document().model.settings.var_global_scenes_cc, 34);
        const QString saved = dir.filePath(QStringLiteral("saved.hex"));
        // A name is ready in case a save dialog opens after all; the save would then write the
        // file and fail the last check. forgetAnswers() drops the name once both clicks are done.
        dialogs::setNextFileName(saved);
        test::click(child<QPushButton>(&window, "button_save_to_computer"));
        test::click(child<QPushButton>(&window, "button_save_to_device"));
        dialogs::forgetAnswers();
        const QList<dialogs::Shown> refused = dialogs::takeShown();
        // One refusal for each of the two clicks.
        QCOMPARE(refused.size(), 2);
        for (const dialogs::Shown &box : refused)
            QVERIFY2(box.text.startsWith(QStringLiteral("There is no settings image")), qPrintable(box.text));
        QVERIFY(!QFileInfo::exists(saved));
    }

    // Only the icon failure is caught: one box, then a normal start.
    void missingIconShowsOneBoxAndStartsUp()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("bin")));
        Platform platform = test::testPlatform();
        // Everything but the icon is copied, so any box can only be about the icon.
        for (const QString &name : platform.ownFiles())
            if (name != platform.iconFile)
                QVERIFY(QFile::copy(QStringLiteral(BQ_BUILD_DIR "/bin/") + name, dir.filePath(QStringLiteral("bin/") + name)));
        platform.path_bin = dir.filePath("bin") + QLatin1Char('/');

        dialogs::setRecording(true);
        dialogs::takeShown();
        MainWindow window(platform);
        // Read between construction and startUp(), which pins the box to the constructor; the list
        // is then empty again for the check after startUp().
        const QList<dialogs::Shown> shown = dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, dialogs::Shown::Error);
        // The prefix is five characters long, so a size above 5 means that some text follows it.
        QVERIFY2(shown[0].text.startsWith(QStringLiteral("GUI\n\n")) && shown[0].text.size() > 5,
                 qPrintable(shown[0].text));
        QVERIFY(window.windowIcon().isNull());

        window.startUp();
        QVERIFY(dialogs::takeShown().isEmpty());
        QCOMPARE(child<QLabel>(&window, "label_ia_np")->text(), QStringLiteral("IA 1"));
        QCOMPARE(test::part<ButtonPages>(&window)->label_lcd[0]->text(), window.document().model.ias[0].name);
    }
};

QTEST_MAIN(TestWindowStartup)
#include "test_window_startup.moc"
