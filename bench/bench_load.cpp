// A file load through the real handler until the window shows it, offscreen.
#include "bench_clock.h"
#include "widgets/dialogs.h"
#include "actions/file_actions.h"
#include "main_window.h"

#include <QApplication>
#include <QFileInfo>

using namespace bq;

int main(int argc, char **argv)
{
    // Qt picks its platform when the application object is made, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString dir = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
    MainWindow window(Platform::current(dir));
    dialogs::setRecording(true);
    window.startUp();
    window.show();
    QCoreApplication::processEvents();
    const QString file = window.platform().asset(QStringLiteral("default.hex"));
    // repaint() paints at once, not through a later event, so the drawing falls inside the timed
    // call. The file name is set anew before each press.
    const double shown = bench::medianMicros(200, [&] {
        dialogs::setNextFileName(file);
        window.findChild<FileActions *>()->press_load_from_computer();
        window.repaint();
    });
    std::printf("window load-to-shown (handler + repaint) %8.1f us\n", shown);
    // Any dialog recorded during the runs makes the exit status 1.
    return dialogs::takeShown().isEmpty() ? 0 : 1;
}
