// The pictures as the window shows them: the @2x twins on a high-density
// screen (this test runs at scale 1 and with QT_SCALE_FACTOR=2 and 1.5),
// pictures of unopened tabs read only when shown, the window icon.
#include "look/pictures.h"
#include "window_fixture.h"

#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>

using namespace bq;
using bq::test::child;

class TestPictures : public QObject {
    Q_OBJECT
private:
    // The scale the editor draws at on this run's screen: the pictures' own
    // at 1 and 2, the screen's in between (scaled once from the twins).
    static qreal expectedRatio() { return qApp->devicePixelRatio(); }

private slots:
    void initTestCase() { qInfo("device pixel ratio %g", qApp->devicePixelRatio()); }

    void picturesFollowTheScreen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size"); // in widget pixels, at every scale
        QTest::newRow("device") << "tavik.png" << QSize(450, 294);
        QTest::newRow("title") << "titel.png" << QSize(501, 55);
        QTest::newRow("panel with a palette") << "rc345x440.png" << QSize(345, 440);
        QTest::newRow("footswitch") << "button.png" << QSize(42, 42);
        QTest::newRow("arrow") << "pijl.png" << QSize(50, 30);
    }
    void picturesFollowTheScreen()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const QPixmap pixmap = picture(test::testPlatform(), name);
        QVERIFY(!pixmap.isNull());
        QCOMPARE(pixmap.devicePixelRatio(), expectedRatio());
        QCOMPARE(pixmap.deviceIndependentSize().toSize(), size);
        QCOMPARE(pixmap.size(), (QSizeF(size) * expectedRatio()).toSize());
        // Drawn in full colour wherever the screen scales: Qt 6.4 crashes
        // scaling a palette picture.
        if (expectedRatio() != 1.0 && expectedRatio() != 2.0)
            QVERIFY(pixmap.toImage().format() != QImage::Format_Indexed8);
    }

    void windowShowsTheScreensPictures()
    {
        auto w = test::startedWindow();
        for (const char *name : {"label_tavik_0", "label_titel", "label_background_np"}) {
            const QPixmap shown = child<QLabel>(w.get(), QLatin1String(name))->pixmap();
            QVERIFY2(!shown.isNull(), name);
            QCOMPARE(shown.devicePixelRatio(), expectedRatio());
        }
    }

    // Nobody opened the Global tab: its panels are read when it is shown.
    void unopenedTabReadsItsPicturesWhenShown()
    {
        auto w = test::startedWindow();
        QLabel *misc = child<QFrame>(w.get(), QStringLiteral("frame_misc"))->findChild<QLabel *>();
        QVERIFY(misc->pixmap().isNull());
        test::mainNotebook(&*w)->setCurrentIndex(2);
        QTRY_VERIFY(!misc->pixmap().isNull());
        QCOMPARE(misc->pixmap().deviceIndependentSize().toSize(), QSize(280, 260));
        QCOMPARE(misc->pixmap().devicePixelRatio(), expectedRatio());
    }

    void iconFile_data()
    {
        QTest::addColumn<QByteArray>("content");   // empty: the file is missing
        QTest::addColumn<QList<int>>("sizes");     // none: refused
        QFile ours(QStringLiteral(BQ_BUILD_DIR "/bin/logo.ico"));
        QVERIFY(ours.open(QIODevice::ReadOnly));
        const QByteArray ico = ours.readAll();
        QTest::newRow("ours: every size up to 64") << ico << QList<int>{16, 24, 32, 48, 64};
        QTest::newRow("missing") << QByteArray() << QList<int>{};
        QTest::newRow("cut short") << ico.left(40) << QList<int>{};
        QTest::newRow("not an icon") << QByteArray("GIF89a nonsense") << QList<int>{};
    }
    void iconFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QList<int>, sizes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("logo.ico"));
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const IconImages read = readIconImages(path);
        const QIcon icon = bq::windowIcon(read);
        const QString problem = read.problem;
        QList<int> got;
        for (const QSize &size : icon.availableSizes())
            got.append(size.width());
        std::sort(got.begin(), got.end());
        QCOMPARE(got, sizes);
        QCOMPARE(problem.isEmpty(), !sizes.isEmpty());
    }

    // The started window carries the icon in those sizes.
    void windowIcon()
    {
        auto w = test::startedWindow();
        QVERIFY(w->windowIcon().availableSizes().contains(QSize(32, 32)));
        QVERIFY(w->windowIcon().availableSizes().contains(QSize(16, 16)));
    }
};

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
