#include "cli/command_line.h"
#include "main_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyleFactory>

int main(int argc, char **argv)
{
    // File and device jobs from the shell run without the window.
    if (const std::optional<int> status = bq::cli::run(argc, argv))
        return *status;
    QApplication app(argc, argv);
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Links resolved, so a symlinked launcher still finds the assets.
    const QString programDir = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
    bq::MainWindow window(bq::Platform::current(programDir));
    window.startUp();
    window.show();
    return app.exec();
}
