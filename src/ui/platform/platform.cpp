/*
 * Fills the table of paths, fonts, colours and layout numbers for one system and answers the small
 * questions that depend on it. The build target picks the column in current(); each column starts
 * from the defaults in platform.h and overwrites what differs. Swatches, the list of needed files
 * and the window's place are then worked out from the filled table.
 */
#include "platform/platform.h"
#include "model/model.h"
#include "transfer/runtime_folder.h"

#include <QDir>

namespace bq {

namespace {

QFont font(const char *family, int points, bool bold = false, bool italic = false)
{
    QFont f(QLatin1String(family), points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

} // namespace

// Colours, sizes and layout keep their defaults; path_avr, cmdavr and path_exchange stay empty
// here.
Platform Platform::windowsColumn(const QString &programDir)
{
    Platform p;
    // Found from the program's own folder, never the working folder: a
    // launcher, "Open with" or a command prompt may start it anywhere.
    p.path_bin = runtimeFolder(programDir);
    p.FONT = font("Helvetica", 10);
    p.FONT_BIG = font("Helvetica", 16, true);
    p.FONT_TAB = font("Helvetica", 11, true);
    p.FONT_KNOP = font("Helvetica", 16);
    p.FONT_KNOP_ITALIC = font("Helvetica", 10, false, true);
    p.FONT_KNOP_MENU = font("Helvetica", 12);
    p.FONT_KNOP_NR = font("Helvetica", 9, true);
    p.FONT_LCD = font("Courier", 20, true);
    return p;
}

// A field not assigned here keeps its default from platform.h, so changing a default there can
// change macOS too. The subfolders bring their own leading slash, so programDir comes without a
// trailing one.
Platform Platform::macColumn(const QString &programDir)
{
    Platform p;
    p.windows = false;
    // The Shift and Caps Lock bits of modifierMask() together, 1 + 2.
    p.keyshift = 3;
    p.path_bin = programDir + QStringLiteral("/bin/");
    p.path_avr = programDir + QStringLiteral("/avr/bin/");
    // Needs path_avr set first: it goes in twice, for the program and for its configuration file.
    p.cmdavr = p.path_avr + QStringLiteral("avrdude -C ") + p.path_avr
        + QStringLiteral("avrdude.conf -p m1284p -P usb -c usbasp -U ");
    p.path_exchange = QDir::homePath() + QStringLiteral("/Documents/");
    p.app_width = 940;
    p.app_height = 700;
    p.dragButton = Qt::RightButton; // the toolkit's button 2 on macOS is the right button
    p.iconFile = QStringLiteral("logo.gif");
    p.kleur_btn_wit = QStringLiteral("#FFFFFF");
    p.kleur_btn_front = QStringLiteral("#000000");
    p.kleur_btn_back = QStringLiteral("#FFFFFF");
    p.FONT = font("Helvetica", 14);
    p.FONT_BIG = font("Helvetica", 22);
    p.FONT_TAB = font("Helvetica", 14, true);
    p.FONT_KNOP = font("Helvetica", 18);
    p.FONT_KNOP_ITALIC = font("Helvetica", 12, false, true);
    p.FONT_KNOP_MENU = font("Helvetica", 16);
    p.FONT_KNOP_NR = font("Helvetica", 13);
    p.FONT_LCD = font("Courier", 24, true);
    p.mainNotebook = {15, 77, 910, 520};
    p.controlBar = {16, 605, 910, 85};
    p.pageNotebook = {5, 5, 525, 475};
    p.updateFirmwareX = 780;
    p.normalPressX = 540;
    p.groupGx = 0;
    p.groupGy = 2;
    p.pedrinTitleX = 140;
    p.pedalTitleX = 35;
    p.resendLabelX = 0;
    p.linkerkant = 25;
    return p;
}

Platform Platform::current(const QString &programDir)
{
#ifdef Q_OS_MACOS
    return macColumn(programDir);
#else
    return windowsColumn(programDir);
#endif
}

QString Platform::swatch(int colourIndex) const
{
    // The last colour is the white that differs per platform; the others come from the shared
    // table.
    return colourIndex == COLOURS - 1 ? kleur_btn_wit : colors(colourIndex);
}

QStringList Platform::ownFiles() const
{
    // Bare names, to be joined to the folder by asset(); the icon's name depends on the column.
    QStringList names{QStringLiteral("default.hex"), iconFile};
    for (const char *picture : {"titel.png", "logo.png", "button.png", "tavik.png", "rc345x440.png", "rc280x450.png",
                                "rc370x450.png", "rc280x260.png", "rc280x130.png", "rc280x80.png", "pijl.png"})
        names << QLatin1String(picture);
    return names;
}

QPoint Platform::windowPosition(int screenWidth, int screenHeight) const
{
    // Computed as fractions, then cut towards zero; not clamped to the screen.
    const double x = screenWidth / 2.0 - app_width / 2.0;
    // With the default 880 x 670 window, a 1920 x 1080 screen gives (520, 165), while 800 x 600
    // gives (-40, -75), partly off the screen.
    const double y = (screenHeight - 80) / 2.0 - app_height / 2.0;
    return {static_cast<int>(x), static_cast<int>(y)};
}

// Caps Lock comes in separately because Qt's modifier flags don't carry it. Shift with Control
// gives 1 + 4 = 5.
int modifierMask(Qt::KeyboardModifiers modifiers, bool capsLock)
{
#ifdef Q_OS_MACOS
    // Qt reports the Control key as Meta on macOS (Control means Command there).
    const Qt::KeyboardModifier control = Qt::MetaModifier;
#else
    const Qt::KeyboardModifier control = Qt::ControlModifier;
#endif
    int mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= 1;
    if (capsLock)
        mask |= 2;
    if (modifiers & control)
        mask |= 4;
    return mask;
}

#ifndef Q_OS_MACOS
// Left out on macOS, where platform_caps_mac.cpp defines the same function.
bool capsLockOn() { return false; }
#endif

} // namespace bq
