#include "main_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyleFactory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Links resolved, so a symlinked launcher still finds the assets.
    const QString programDir = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
    bq::MainWindow window(bq::Platform::current(programDir));
    window.startUp();
    window.show();
    return app.exec();
}
