// The floor the editor's start-up is measured against: a bare Qt window of
// the editor's size holding one label, as plain as a Qt program gets.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(880, 670);
    QLabel label(QStringLiteral("Brisko Quarnel"), &window);
    label.move(20, 20);
    window.show();
    return app.exec();
}
