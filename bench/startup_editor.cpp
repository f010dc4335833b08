// The editor's own start-up, as main() does it, up to the first paint.
#include "first_paint_probe.h"
#include "main_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QStyleFactory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QString programDir = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
    bq::MainWindow window(bq::Platform::current(programDir));
    FirstPaintProbe probe;
    window.installEventFilter(&probe);
    window.startUp();
    window.show();
    return app.exec();
}
