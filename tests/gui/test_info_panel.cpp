// The info panel: shown by the logo, hidden by its own button, on top of
// everything while shown, and its text follows the firmware version.
#include "image_fixture.h"
#include "panels/info_panel.h"
#include "user_actions.h"
#include "window_fixture.h"

#include "mapping/settings_map.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>

using namespace bq;
using bq::test::child;

namespace {

// Builds the whole label text around the firmware part, so a comparison covers the fixed lines as
// well as the version: "unknown" gives "Firmware: unknown" between the build and the download
// line.
QString panelText(const QString &firmware)
{
    return QStringLiteral("Editor: v 1.01\n(Build: 230702)\n\nFirmware: ") + firmware
        + QStringLiteral("\n\nLatest software and firmware on");
}

} // namespace

// Each case works on a fresh window from init(); panel and text are plain pointers into that
// window and are good only as long as it lives.
class TestInfoPanel : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        window = test::startedWindow();
        panel = child<QFrame>(window.get(), QStringLiteral("frame_info"));
        text = child<QLabel>(panel, QStringLiteral("label_firmware"));
    }
    void cleanup()
    {
        window.reset();
        // The opener is static and outlives the window. Without this step a lambda from one case,
        // holding a reference to a dead local list, would stay installed for the next.
        InfoPanel::opener = savedOpener;
    }

    void hiddenAtStartWithTheVersions()
    {
        // Hidden means moved aside: at x -1250 the 400 wide panel ends left of the window's edge.
        // Showing it changes only x, to 250.
        QCOMPARE(panel->geometry(), QRect(-1250, 220, 400, 280));
        QCOMPARE(text->text(), panelText(QStringLiteral("unknown")));
    }

    void logoShowsThePanelAboveEverything()
    {
        // Widgets raised since start-up must not cover the panel.
        test::mainNotebook(&*window)->raise();
        test::child<QFrame>(&*window, QStringLiteral("frame_controls"))->raise();
        clickLogo();
        QCOMPARE(panel->geometry(), QRect(250, 220, 400, 280));
        // The panel covers x 250 to 649 and y 220 to 499, so these points test two opposite
        // corners and the centre.
        for (QPoint inside : {QPoint(260, 230), QPoint(640, 490), QPoint(450, 360)}) {
            // childAt() gives the innermost widget, which may be a label or button of the panel,
            // so descendants count too.
            QWidget *top = window->childAt(inside);
            QVERIFY2(top == panel || panel->isAncestorOf(top), qPrintable(top->objectName()));
        }
    }

    void logoWhileShownChangesNothing()
    {
        clickLogo();
        const QRect shownAt = panel->geometry();
        const QString shownText = text->text();
        clickLogo();
        QCOMPARE(panel->geometry(), shownAt);
        QCOMPARE(text->text(), shownText);

        // Closing and showing again proves that the second logo click left the panel in its
        // ordinary shown state.
        test::click(child<QPushButton>(panel, QStringLiteral("button_close_info")));
        QCOMPARE(panel->x(), -1250);
        clickLogo();
        QCOMPARE(panel->x(), 250);
    }

    void textFollowsTheFirmwareVersion()
    {
        clickLogo();
        HexImage image = fixture::blankImage();
        fixture::setByte(image, FIRMWARE_MAJOR_RECORD, 22, 0x01);
        fixture::setByte(image, FIRMWARE_MINOR_RECORD, 22, 0x01);
        // The version is written straight into the model, so the label is refreshed by hand below.
        window->document().model.FIRMWARE = firmwareVersion(image);
        test::part<InfoPanel>(&*window)->updateText();
        QCOMPARE(text->text(), panelText(QStringLiteral("v 1.01")));
        QCOMPARE(panel->x(), 250);
    }

    void webAddressOpensTheDownloadPage()
    {
        QList<QUrl> opened;
        // Records the address in place of opening it; cleanup() puts the real opener back.
        InfoPanel::opener = [&opened](const QUrl &url) { opened.append(url); };
        QPushButton *web = child<QPushButton>(panel, QStringLiteral("button_web_address"));
        // The caption and the opened address are separate constants, each checked by itself.
        QCOMPARE(web->text(), QStringLiteral(BQ_MAKER_URL));
        clickLogo();
        test::click(web);
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral(BQ_DOWNLOAD_URL))});
        QCOMPARE(panel->x(), 250);
    }

    void testConnectionOnEveryPlatform_data()
    {
        QTest::addColumn<bool>("mac");
        // Every system runs avrdude itself and reports the outcome, so every
        // column has the button.
        QTest::newRow("Windows column") << false;
        QTest::newRow("macOS column") << true;
    }
    void testConnectionOnEveryPlatform()
    {
        QFETCH(bool, mac);
        const QString dir = QStringLiteral(BQ_BUILD_DIR);
        // Replacing the window destroys the one from init(), so panel must be looked up again;
        // text is not, and must not be used in this case.
        window = test::startedWindow(mac ? Platform::macColumn(dir) : Platform::windowsColumn(dir));
        panel = child<QFrame>(window.get(), QStringLiteral("frame_info"));
        // The other widgets of the panel keep their places.
        QCOMPARE(child<QPushButton>(panel, QStringLiteral("button_close_info"))->geometry(), QRect(125, 200, 150, 40));
        QCOMPARE(panel->geometry(), QRect(-1250, 220, 400, 280));
        auto *button = child<QPushButton>(panel, QStringLiteral("button_test_connection"));
        QCOMPARE(button->text(), QStringLiteral("Test Connection"));
        // Where the macOS column has always put it, inside the panel's border.
        QCOMPARE(button->geometry(), QRect(125, 250, 150, 20));
        // (149, 19) is the last pixel of the 150 by 20 button. It maps to (274, 269), inside the
        // 400 by 280 panel.
        QVERIFY(panel->rect().contains(button->mapTo(panel, QPoint(149, 19))));
    }

private:
    void clickLogo() { test::click(child<QPushButton>(window.get(), QStringLiteral("button_logo"))); }

    std::unique_ptr<MainWindow> window;
    QFrame *panel = nullptr;
    QLabel *text = nullptr;
    // Taken when the test object is built, before a case can replace the opener.
    const std::function<void(const QUrl &)> savedOpener = InfoPanel::opener;
};

QTEST_MAIN(TestInfoPanel)
#include "test_info_panel.moc"
