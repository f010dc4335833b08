// Where the editor's start-up goes, phase by phase (wall ms and peak memory
// after each), then the widgets whose part of the first paint took longest:
// the figures behind the start-up work, not a pass or fail.
#include "bench_clock.h"
#include "platform/font_config_preload.h"
#include "main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QStyleFactory>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

QElapsedTimer clock_;
qint64 last = 0;

void phase(const char *name)
{
    const qint64 now = clock_.nsecsElapsed();
    std::printf("%-28s %7.2f ms  (peak %ld KiB)\n", name, (now - last) / 1e6, bench::peakKiB());
    last = now;
}

// Times each widget's own paint (its children's paints taken out).
class PaintTimingApp : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return QApplication::notify(receiver, event);
        QElapsedTimer timer;
        timer.start();
        const qint64 outerChildren = children;
        children = 0;
        const bool result = QApplication::notify(receiver, event);
        const qint64 total = timer.nsecsElapsed();
        own[receiver->metaObject()->className() + std::string(" ") + receiver->objectName().toStdString()] +=
            total - children;
        children = outerChildren + total;
        return result;
    }

    void printSlowest(int count) const
    {
        std::vector<std::pair<qint64, std::string>> slowest;
        for (const auto &[name, ns] : own)
            slowest.emplace_back(ns, name);
        std::sort(slowest.rbegin(), slowest.rend());
        for (int i = 0; i < count && i < int(slowest.size()); ++i)
            std::printf("  paint %6.2f ms  %s\n", slowest[i].first / 1e6, slowest[i].second.c_str());
    }

private:
    std::map<std::string, qint64> own;
    qint64 children = 0;
};

class PaintWatch : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !done) {
            done = true;
            phase("show to paint event");
            QTimer::singleShot(0, [] {
                phase("show to first paint");
                std::printf("%-28s %7.2f ms\n", "total in main()", clock_.nsecsElapsed() / 1e6);
                std::printf("%-28s %7.2f ms\n", "window thread's CPU time", bench::threadCpuMs());
                static_cast<PaintTimingApp *>(qApp)->printSlowest(12);
                std::fflush(stdout);
                std::_Exit(0); // before anything queued behind the paint runs
            });
        }
        return false;
    }
    bool done = false;
};

} // namespace

int main(int argc, char **argv)
{
    clock_.start();
    bq::FontConfigPreload fonts; // as the program does
    PaintTimingApp app(argc, argv);
    phase("QApplication");
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    phase("style");
    const QString programDir = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
    const bq::Platform platform = bq::Platform::current(programDir);
    phase("platform");
    fonts.finish();
    phase("font configuration read");
    bq::MainWindow window(platform, bq::MainWindow::Building::VisibleFirst);
    phase("MainWindow");
    window.startUp();
    phase("startUp (load + show model)");
    PaintWatch watch;
    // Any widget's: the window's own area lies wholly under its black frame.
    app.installEventFilter(&watch);
    std::printf("widgets: %d\n", int(window.findChildren<QWidget *>().size()));
    window.ensurePolished();
    phase("ensurePolished");
    window.show();
    phase("show()");
    return app.exec();
}
