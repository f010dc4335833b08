// The window on the screen it opens on: the scale and place chosen for a
// table of screens, and the window itself on a screen too small for it.
#include "platform/screen_fit.h"
#include "window_fixture.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QtMath>

using namespace bq;

// The table keeps its cells as QVariant, which needs the type declared. The macro has to stand
// outside any namespace and before the first column of this type.
Q_DECLARE_METATYPE(QMargins)

namespace {

// Openbox's frame at its default theme, in device pixels.
const QMargins kOpenbox(1, 26, 1, 1);
// Marks a row that gives no exact place. Such a row still has to keep its whole frame inside the
// work area.
const QPoint kAnyPlace(-9999, -9999);

} // namespace

// The table calls the calculation alone, with made-up screens; the other tests open a real window
// on the test's own screen.
class TestScreenFit : public QObject {
    Q_OBJECT
private slots:
    void fitsTheWorkArea_data()
    {
        // Screen, work area, frame and place are in device pixels, while the expected size is in
        // the design's own units, before scaling.
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<qreal>("desktopScale");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("place");
        const QSize design(880, 670);
        // Centred across: (1920 - 880) / 2 = 520. Down it sits 40 above the middle: (1080 - 670) /
        // 2 - 40 = 165.
        QTest::newRow("1920x1080 at 100 %: the usual place, to the pixel")
            << QRect(0, 0, 1920, 1080) << QRect(0, 0, 1920, 1040) << 1.0 << kOpenbox << 1.0 << design
            << QPoint(520, 165);
        // The 40 scales too: 670 * 1.25 is about 838, and (1080 - 838) / 2 - 50 = 71.
        QTest::newRow("1920x1080 at 125 %: the usual place at that scale")
            << QRect(0, 0, 1920, 1080) << QRect(0, 0, 1920, 1032) << 1.25 << kOpenbox << 1.25 << design
            << QPoint(410, 71);
        // The frame leaves 1008 - 27 = 981 pixels, and 981 / 670 = 1.464 is cut to 1.46. The usual
        // place would lie above the screen, so the top is held at 0.
        QTest::newRow("1920x1080 at 150 %, 72-pixel taskbar: a little smaller, title bar on screen")
            << QRect(0, 0, 1920, 1080) << QRect(0, 0, 1920, 1008) << 1.5 << kOpenbox << 1.46 << design
            << QPoint(317, 0);
        QTest::newRow("1920x1080 at 150 %, a guessed frame: smaller still")
            << QRect(0, 0, 1920, 1080) << QRect(0, 0, 1920, 1008) << 1.5 << estimatedFrame(1.5) << 1.40 << design
            << kAnyPlace;
        // The usual place would be 50 - 80 = -30, so the frame is moved down to the work area's
        // top at 40.
        QTest::newRow("2560x1440 at 200 %, top panel: fits below the panel")
            << QRect(0, 0, 2560, 1440) << QRect(0, 40, 2560, 1400) << 2.0 << QMargins(2, 30, 2, 2) << 2.0 << design
            << QPoint(400, 40);
        QTest::newRow("3840x2160 at 300 %, taskbar")
            << QRect(0, 0, 3840, 2160) << QRect(0, 0, 3840, 2016) << 3.0 << QMargins(3, 60, 3, 3) << 2.91
            << design << kAnyPlace;
        QTest::newRow("1366x768 at 100 %, 40-pixel taskbar: unchanged")
            << QRect(0, 0, 1366, 768) << QRect(0, 0, 1366, 728) << 1.0 << kOpenbox << 1.0 << design
            << QPoint(243, 9);
        // The scale stays at 1 and the height is cut instead: 560 - 27 = 533.
        QTest::newRow("1024x600 at 100 %: the work area's size, scrolled")
            << QRect(0, 0, 1024, 600) << QRect(0, 0, 1024, 560) << 1.0 << kOpenbox << 1.0 << QSize(880, 533)
            << QPoint(72, 0);
        // Fitting the full height would take a scale near 0.8, so the scale stops at 1 and the
        // rest is reached by scrolling.
        QTest::newRow("1024x600 at 150 %: never below 1, scrolled")
            << QRect(0, 0, 1024, 600) << QRect(0, 0, 1024, 560) << 1.5 << kOpenbox << 1.0 << QSize(880, 533)
            << QPoint(72, 0);
        // The height is in design units: 533 / 0.8 = 666.25, cut to 666.
        QTest::newRow("a desktop below 1 keeps its scale")
            << QRect(0, 0, 1024, 600) << QRect(0, 0, 1024, 560) << 0.8 << kOpenbox << 0.8 << QSize(880, 666)
            << kAnyPlace;
        QTest::newRow("a second screen right of the first: placed on it")
            << QRect(1920, 0, 1280, 1024) << QRect(1920, 0, 1280, 1024) << 1.0 << kOpenbox << 1.0 << design
            << QPoint(1920 + 200, 137);
        // Centred on the screen the frame would start at 200, under the taskbar, so it is pushed
        // to 300.
        QTest::newRow("a taskbar on the left: the frame stays right of it")
            << QRect(0, 0, 1280, 1024) << QRect(300, 0, 980, 1024) << 1.0 << kOpenbox << 1.0 << design
            << QPoint(300, 137);
    }

    void fitsTheWorkArea()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, workArea);
        QFETCH(qreal, desktopScale);
        QFETCH(QMargins, frame);
        QFETCH(qreal, scale);
        QFETCH(QSize, size);
        QFETCH(QPoint, place);
        const ScreenFit fit = fitOnScreen(Platform::windowsColumn(QString()), {screen, workArea, desktopScale, frame});
        // QCOMPARE allows for rounding in floating-point numbers, so the table can say 1.46.
        QCOMPARE(fit.scale, scale);
        QCOMPARE(fit.size, size);
        // Scrolling is expected exactly when the size was cut.
        QCOMPARE(fit.scrolls, size != QSize(880, 670));
        if (place != kAnyPlace)
            QCOMPARE(fit.framePosition, place);
        // Rounded up, as a part of a pixel still takes a whole one: 670 * 1.46 = 978.2 counts as
        // 979, and with the frame's 27 that is 1006 of 1008.
        const QSize inside(qCeil(fit.size.width() * fit.scale), qCeil(fit.size.height() * fit.scale));
        const QRect frameRect(fit.framePosition, inside.grownBy(frame));
        QVERIFY2(workArea.contains(frameRect), qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                                              .arg(frameRect.x()).arg(frameRect.y())
                                                              .arg(frameRect.width()).arg(frameRect.height())));
    }

    // Where the window is the design's size nothing scrolls and every
    // control sits where the design puts it.
    void theDesignStaysInPlace()
    {
        auto window = test::startedWindow();
        const auto *scroll = test::child<QScrollArea>(window.get(), QStringLiteral("design_scroll"));
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        auto *send = test::child<QPushButton>(window.get(), QStringLiteral("button_save_to_device"));
        const QRect bar = window->platform().controlBar;
        // Mapped to the window, so a shift in any parent between button and window shows up here.
        QCOMPARE(send->mapTo(window.get(), QPoint(0, 0)), bar.topLeft() + QPoint(540, 15));
        QCOMPARE(test::child<QWidget>(window.get(), QStringLiteral("main_notebook"))->mapTo(window.get(), QPoint()),
                 window->platform().mainNotebook.topLeft());
    }

    // On a screen lower than the design (the test's screen is 800x600) the
    // window takes the work area, and the control bar, reached by Tab,
    // scrolls into view.
    void aSmallScreenScrollsToTheFocusedControl()
    {
        auto window = test::startedWindow();
        fitWindowToScreen(*window, window->platform());
        QTest::qWait(50);
        const QSize screen = window->screen()->availableSize();
        // Strictly smaller both ways, because the frame needs room too, and not the design's size,
        // or there would be nothing to scroll.
        QVERIFY2(window->width() < screen.width() && window->height() < screen.height()
                     && window->size() != QSize(880, 670),
                 qPrintable(QStringLiteral("%1x%2 on a screen of %3x%4")
                                .arg(window->width()).arg(window->height()).arg(screen.width()).arg(screen.height())));
        const auto *scroll = test::child<QScrollArea>(window.get(), QStringLiteral("design_scroll"));
        // Follows whichever bar is showing; the horizontal one wins when both are.
        const QScrollBar *bar = scroll->horizontalScrollBar()->isVisible() ? scroll->horizontalScrollBar()
                                                                            : scroll->verticalScrollBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->value(), 0);
        // The bottom right control: out of view whichever way the window is cut.
        auto *load = test::child<QPushButton>(window.get(), QStringLiteral("button_update_firmware"));
        QWidget *viewport = scroll->viewport();
        // The whole control must lie in the viewport; one that is partly cut off counts as out of
        // view.
        const auto inView = [&](QWidget *w) {
            return viewport->rect().contains(QRect(w->mapTo(viewport, QPoint()), w->size()));
        };
        // Without this the later check could pass although nothing had scrolled.
        QVERIFY(!inView(load));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // The limit ends the loop if Tab never reaches the button, and the comparison below then
        // fails. While nothing has the focus, the key goes to the window.
        for (int tab = 0; tab < 200 && QApplication::focusWidget() != load; ++tab)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), load);
        QVERIFY(inView(load));
        QVERIFY(bar->value() > 0);
        // Back to the top by the keyboard: the first field scrolls back in.
        for (int tab = 0; tab < 200 && inView(load); ++tab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Holds for whichever control the loop stopped at, so the view has followed the focus
        // back.
        QVERIFY(inView(QApplication::focusWidget()));
    }
};

QTEST_MAIN(TestScreenFit)
#include "test_screen_fit.moc"
