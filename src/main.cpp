#include "cli/command_line.h"
#include "platform/font_config_preload.h"
#include "platform/screen_fit.h"
#include "main_window.h"
#include "sheet/bundled_fonts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyleFactory>
#include <QTimer>

int main(int argc, char **argv)
{
    // File and device jobs from the shell run without the window.
    if (const std::optional<int> status = bq::cli::run(argc, argv))
        return *status;
    bq::FontConfigPreload fonts;
    QApplication app(argc, argv);
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("brisko-quarnel"));
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Links resolved, so a symlinked launcher still finds the assets.
    const QString programDir = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
    fonts.finish();
    bq::installBundledFonts(programDir);
    const bq::Platform platform = bq::Platform::current(programDir);
    // Before the window is built: its first paint is at the scale it opens at.
    bq::chooseStartScale(platform);
    bq::MainWindow window(platform, bq::MainWindow::Building::VisibleFirst);
    bq::fitWindowToScreen(window, platform);
    // `brisko-quarnel FILE.hex` opens on that file instead of the template: a
    // name relative to the folder it was started in, as from a command
    // prompt, or a whole path, as "Open with" and a drop on the icon give it.
    // Kept whole, so messages and later saves name the real file.
    const QStringList args = app.arguments();
    window.startUp(args.size() > 1 ? QFileInfo(args.at(1)).absoluteFilePath() : QString());
    window.show();
    // Asked once the window is up, so the question stands in front of it.
    QTimer::singleShot(0, &window, &bq::MainWindow::offerRecovery);
    return app.exec();
}
