#pragma once
// Everything that differs between the platforms the editor runs on, chosen
// once at start-up: macOS takes its own column, every other system (Linux
// included) the Windows one.
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

namespace bq {

struct Platform {
    bool windows = true;
    int keyctrl = 4;  // modifier mask bits: 1 Shift, 2 Caps Lock, 4 Control
    int keyshift = 1;
    QString path_bin; // asset folder, ends with '/'
    // macOS: the programmer folder, its base command and the folder of the
    // exchange file as the column names them; the transfers find avrdude and
    // the exchange folder themselves (DeviceSetup::forThisSystem).
    QString path_avr;
    QString cmdavr;
    QString path_exchange;
    int app_width = 880;
    int app_height = 670;
    Qt::MouseButton dragButton = Qt::RightButton;
    QString iconFile = QStringLiteral("logo.ico");

    QString kleur_front = QStringLiteral("#EEEEEE");
    QString kleur_back = QStringLiteral("#000000");
    QString kleur_grijs = QStringLiteral("#333333");
    QString kleur_geel = QStringLiteral("#FFCC00");
    QString kleur_btn_wit = QStringLiteral("#DDDDDD");
    QString kleur_btn_front = QStringLiteral("#EEEEEE");
    QString kleur_btn_back = QStringLiteral("#25252d");
    QString kleur_btn_grijs = QStringLiteral("#333333");
    QString kleur_lcd = QStringLiteral("#3399FF");

    QFont FONT, FONT_BIG, FONT_TAB, FONT_KNOP, FONT_KNOP_ITALIC, FONT_KNOP_MENU, FONT_KNOP_NR, FONT_LCD;

    // Layout differences.
    QRect mainNotebook{10, 60, 860, 510};
    QRect controlBar{10, 580, 860, 85};
    QRect pageNotebook{5, 20, 485, 450};
    int updateFirmwareX = 730;
    int normalPressX = 500;
    int groupGx = 10;
    int groupGy = 0;
    int pedrinTitleX = 150;
    int pedalTitleX = 45;
    int resendLabelX = 5;
    int linkerkant = 0;
    // The info panel's "Test Connection": every system runs avrdude itself
    // and reports how it went, so every system has it.
    bool testConnectionButton = true;

    static Platform windowsColumn(const QString &programDir);
    static Platform macColumn(const QString &programDir);
    // The column of the system the editor was built for.
    static Platform current(const QString &programDir);

    QString swatch(int colourIndex) const; // colors[] with this platform's white
    QPoint windowPosition(int screenWidth, int screenHeight) const;
    QString asset(const QString &name) const { return path_bin + name; }
    // What the window reads from path_bin: the template image, the icon and
    // the pictures (their double-size twins are optional).
    QStringList ownFiles() const;
};

// The modifier mask of a mouse event: bit 0 Shift, bit 1 Caps Lock, bit 2 Control.
int modifierMask(Qt::KeyboardModifiers modifiers, bool capsLock);
// Whether Caps Lock is on; only macOS needs it, elsewhere it reports off.
bool capsLockOn();

} // namespace bq
