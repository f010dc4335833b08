// Where the editor's start-up goes, phase by phase (wall ms and peak memory
// after each): the figures behind the start-up work, not a pass or fail.
#include "bench_clock.h"
#include "main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QStyleFactory>
#include <QTimer>

#include <cstdlib>

namespace {

QElapsedTimer clock_;
qint64 last = 0;

void phase(const char *name)
{
    const qint64 now = clock_.nsecsElapsed();
    std::printf("%-28s %7.2f ms  (peak %ld KiB)\n", name, (now - last) / 1e6, bench::peakKiB());
    last = now;
}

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
    QApplication app(argc, argv);
    phase("QApplication");
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    phase("style");
    const QString programDir = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
    const bq::Platform platform = bq::Platform::current(programDir);
    phase("platform");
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
