// The real window on a real display at every common display scale (on
// Windows: every common dots-per-inch setting): it
// starts, stays up, takes the design's size times the scale, and its
// pictures reach the screen drawn from the double-size set, not blurred up
// from the small one. Each scale needs a process of its own (Qt reads the
// scale once, at start), so each row starts this program again as a child
// that opens the window and checks what the display shows.
#include "window_fixture.h"

#include <QLabel>
#include <QPainter>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace bq;

namespace {

const char *const kChildFlag = "--check-window-at-this-scale";

// Mean difference of the colour channels of two images of one size, 0 to 255.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size() || x.isNull())
        return 255.0;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col]))
                   + std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    return sum / (3.0 * x.width() * x.height());
}

// A picture file scaled to `size` and laid on `background`, as a label shows it.
QImage onBackground(const QString &file, QSize size, const QColor &background)
{
    QImage picture(file);
    picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(1.0); // pixel for pixel, whatever its name says
    if (picture.size() != size)
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage laid(size, QImage::Format_RGB32);
    laid.fill(background);
    QPainter(&laid).drawImage(0, 0, picture);
    return laid;
}

// What the display holds of the window, checked once: one line a check, and
// whether all passed.
bool checkWhatTheDisplayShows(QWidget *window, QStringList &lines)
{
    const qreal ratio = window->devicePixelRatio();
    bool ok = true;
    const auto report = [&](bool passed, const QString &line) {
        lines << (passed ? QStringLiteral("ok   ") : QStringLiteral("FAIL ")) + line;
        ok = ok && passed;
    };
    // What the display holds of the window, in device pixels.
    const QImage whole = window->screen()->grabWindow(window->winId()).toImage();
    const QSize shown = whole.size();
    const QSize design = QSizeF(QSizeF(880, 670) * ratio).toSize();
    report(std::abs(shown.width() - design.width()) <= 3 && std::abs(shown.height() - design.height()) <= 3,
           QStringLiteral("ratio %1: the window is %2 x %3 device pixels, the design %4 x %5")
               .arg(ratio).arg(shown.width()).arg(shown.height()).arg(design.width()).arg(design.height()));
    const QString bin = QStringLiteral(BQ_BUILD_DIR "/bin/");
    for (const auto &[object, file] : {std::pair{"label_titel", "titel"}, std::pair{"button_logo", "logo"}}) {
        auto *label = test::child<QWidget>(window, QLatin1String(object));
        const QPoint at = label->mapTo(window, QPoint(0, 0));
        // Where a widget starts between two device pixels, the picture may
        // begin on either: the best of the places around it counts.
        const QSize size = (QSizeF(label->size()) * ratio).toSize();
        const QPoint corner = (QPointF(at) * ratio).toPoint();
        const QColor background = whole.pixelColor(corner); // no picture in the corner
        const QString small = bin + QLatin1String(file) + QStringLiteral(".png");
        const QString large = bin + QLatin1String(file) + QStringLiteral("@2x.png");
        const QImage sharpPicture = onBackground(ratio > 1 ? large : small, size, background);
        const QImage blurredPicture = onBackground(small, size, background);
        double sharp = 255, blurred = 255;
        for (int dx : {-1, 0, 1})
            for (int dy : {-1, 0, 1}) {
                const QImage seen = whole.copy(QRect(corner + QPoint(dx, dy), size));
                sharp = std::min(sharp, meanDifference(seen, sharpPicture));
                blurred = std::min(blurred, meanDifference(seen, blurredPicture));
            }
        const bool fromLarge = ratio <= 1 || sharp < blurred;
        report(sharp < 4.0 && fromLarge,
               QStringLiteral("%1 (%2 x %3 device pixels): differs by %4 from the double-size picture, by %5 from "
                              "the small one scaled up")
                   .arg(QLatin1String(object)).arg(size.width()).arg(size.height()).arg(sharp).arg(blurred));
    }
    return ok;
}

// The child's work: opens the window on this display and reports what it
// sees; exits 1 when a check fails. A loaded machine (Wine above all) may
// take a while to place and paint the window, so the checks are repeated
// for a few seconds before they count as failed.
int checkWindowAtThisScale(int argc, char **argv)
{
    QApplication app(argc, argv);
    auto window = test::startedWindow();
    window->raise(); // nothing of an earlier program's may cover it
    window->activateWindow();
    QStringList lines;
    bool ok = false;
    QElapsedTimer waited;
    waited.start();
    while (!ok && waited.elapsed() < 15000) {
        QTest::qWait(300); // the first paint of every label
        lines.clear();
        ok = checkWhatTheDisplayShows(window.get(), lines);
    }
    std::printf("%s\n", qPrintable(lines.join(QLatin1Char('\n'))));
    return ok ? 0 : 1;
}

} // namespace

class TestDisplayScales : public QObject {
    Q_OBJECT
private:
    QProcess display;
    QString displayName;
#ifdef Q_OS_WIN
    QVariant previousDpi;
    static QSettings &desktopSettings()
    {
        static QSettings settings(QStringLiteral("HKEY_CURRENT_USER\\Control Panel\\Desktop"), QSettings::NativeFormat);
        return settings;
    }
#endif

private slots:
    void initTestCase()
    {
#ifdef Q_OS_WIN
        // Windows keeps the scale as the user's dots per inch; Wine's
        // virtual display serves as the screen.
        previousDpi = desktopSettings().value(QStringLiteral("LogPixels"));
#else
        // A display of our own, large enough for the window at three times.
        display.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                              QStringLiteral("-screen"), QStringLiteral("0"),
                                              QStringLiteral("3000x2200x24"), QStringLiteral("-nolisten"),
                                              QStringLiteral("tcp")});
        QVERIFY2(display.waitForStarted(), "Xvfb did not start");
        QByteArray number;
        while (!number.contains('\n') && display.waitForReadyRead(10000))
            number += display.readAllStandardOutput();
        QVERIFY2(number.contains('\n'), "Xvfb gave no display number");
        displayName = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
#endif
    }
    void cleanupTestCase()
    {
#ifdef Q_OS_WIN
        if (previousDpi.isValid())
            desktopSettings().setValue(QStringLiteral("LogPixels"), previousDpi);
        else
            desktopSettings().remove(QStringLiteral("LogPixels"));
#endif
        display.terminate();
        display.waitForFinished(5000);
    }

    void windowAtScale_data()
    {
        QTest::addColumn<QString>("scale");
#ifdef Q_OS_WIN
        for (const char *dpi : {"96", "120", "144", "192"})
            QTest::newRow(dpi) << QString::fromLatin1(dpi);
#else
        for (const char *scale : {"1", "1.25", "1.5", "1.75", "2", "2.5", "3"})
            QTest::newRow(scale) << QString::fromLatin1(scale);
#endif
    }
    void windowAtScale()
    {
        QFETCH(QString, scale);
        QTemporaryDir data;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
#ifdef Q_OS_WIN
        desktopSettings().setValue(QStringLiteral("LogPixels"), scale.toInt());
        desktopSettings().sync();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("windows"));
        env.insert(QStringLiteral("LOCALAPPDATA"), QDir::toNativeSeparators(data.path()));
#else
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), displayName);
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        // Under the sanitizers: the X keyboard library reads its strings with
        // strndup past their end and leaves its tables to the exit; our own
        // code is checked for both by the offscreen tests.
        if (env.contains(QStringLiteral("ASAN_OPTIONS")))
            env.insert(QStringLiteral("ASAN_OPTIONS"),
                       env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":strict_string_checks=0:detect_leaks=0"));
#endif
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kChildFlag)});
        const bool finished = child.waitForFinished(120000);
        const QByteArray said = child.readAll();
        qInfo("%s", said.constData());
        QVERIFY2(finished, "the window did not finish its checks");
        QVERIFY2(child.exitStatus() == QProcess::NormalExit, "the editor crashed at this scale");
        QCOMPARE(child.exitCode(), 0);
    }
};

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], kChildFlag) == 0)
            return checkWindowAtThisScale(argc, argv);
    QCoreApplication app(argc, argv);
    TestDisplayScales test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_display_scales.moc"
