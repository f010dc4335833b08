#pragma once
// The window on the screen it opens on: at the desktop's scale where its
// whole frame fits the work area (the screen less its taskbars and panels),
// else at the largest scale down to 1 at which it fits, else at scale 1 as
// large as the work area with the design scrolled inside it.
#include "platform/platform.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

namespace bq {

// What is known of a screen, in its device pixels.
struct ScreenFacts {
    QRect screen;
    QRect workArea;
    qreal desktopScale = 1; // device pixels per design pixel the desktop asks for
    QMargins frame;         // the window manager's frame around the window
};

struct ScreenFit {
    qreal scale = 1;      // device pixels per design pixel
    QSize size;           // the window's inside, in design pixels
    QPoint framePosition; // the frame's top-left, in device pixels
    bool scrolls = false; // the design does not fit even at scale 1
};

// Plain arithmetic, for every system: the design of `platform` on `facts`.
ScreenFit fitOnScreen(const Platform &platform, const ScreenFacts &facts);

// A guess at the frame before the window manager has drawn one: rather too
// large than too small, so the first place keeps the title bar on screen.
QMargins estimatedFrame(qreal desktopScale);

// Sets the scale of the screen the window opens on, before the window is
// built, so its first paint and its pictures are drawn at it.
void chooseStartScale(const Platform &platform);

// Sizes and places `window` on the screen it opens on; afterwards, keeps it
// fitting when the real frame is known and when it meets another screen.
void fitWindowToScreen(QWidget &window, const Platform &platform);

} // namespace bq
