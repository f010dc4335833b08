#include "platform/screen_fit.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtMath>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>
#include <private/qhighdpiscaling_p.h>

#include <algorithm>
#include <cmath>

namespace bq {

namespace {

// Room left between the frame and the work area's edge, so rounding the
// window's device size and place never pushes the frame out.
constexpr int kSlack = 2;

// The largest scale, in steps of 1/100, at which `design` plus `frame`
// fits `room`.
qreal largestFittingScale(QSize design, QMargins frame, QSize room)
{
    const qreal across = qreal(room.width() - frame.left() - frame.right() - kSlack) / design.width();
    const qreal down = qreal(room.height() - frame.top() - frame.bottom() - kSlack) / design.height();
    return std::floor(std::min(across, down) * 100.0) / 100.0;
}

int clampInto(int value, int low, int length, int room)
{
    // A frame wider than the room keeps its start (the title bar) in it.
    return std::max(low, std::min(value, low + room - length));
}

} // namespace

ScreenFit fitOnScreen(const Platform &platform, const ScreenFacts &facts)
{
    const QSize design(platform.app_width, platform.app_height);
    ScreenFit fit;
    const qreal desktop = facts.desktopScale > 0 ? facts.desktopScale : 1.0;
    const qreal fitting = largestFittingScale(design, facts.frame, facts.workArea.size());
    // Never below 1: smaller than the design's own pixels it is no longer
    // legible; a desktop that asks for less than 1 keeps what it asked for.
    const qreal lowest = std::min(1.0, desktop);
    fit.scale = std::max(lowest, std::min(desktop, fitting));
    fit.size = design;
    if (fitting < lowest) {
        fit.scrolls = true;
        const int across = int((facts.workArea.width() - facts.frame.left() - facts.frame.right()) / fit.scale);
        const int down = int((facts.workArea.height() - facts.frame.top() - facts.frame.bottom()) / fit.scale);
        fit.size = QSize(std::clamp(across, 1, design.width()), std::clamp(down, 1, design.height()));
    }
    // The usual place, taken on the screen as the window sees it at this
    // scale, then moved into the work area where the frame would leave it.
    const QSize seen = (QSizeF(facts.screen.size()) / fit.scale).toSize();
    const QPoint place = platform.windowPosition(seen.width(), seen.height());
    const QPoint device = facts.screen.topLeft() + QPoint(qRound(place.x() * fit.scale), qRound(place.y() * fit.scale));
    const QSize frameSize = QSize(qCeil(fit.size.width() * fit.scale), qCeil(fit.size.height() * fit.scale))
                            + QSize(facts.frame.left() + facts.frame.right(), facts.frame.top() + facts.frame.bottom());
    const QRect &work = facts.workArea;
    fit.framePosition = QPoint(clampInto(device.x(), work.left(), frameSize.width(), work.width()),
                               clampInto(device.y(), work.top(), frameSize.height(), work.height()));
    return fit;
}

QMargins estimatedFrame(qreal desktopScale)
{
    // Above the usual title bars (Windows 10 and 11, GNOME, KDE, openbox)
    // and their borders at every scale.
    const auto scaled = [desktopScale](int pixels) { return qCeil(pixels * std::max(1.0, desktopScale)); };
    return QMargins(scaled(8), scaled(34), scaled(8), scaled(8));
}

namespace {

const char *const kDesktopScale = "bq_desktop_scale";

// What QT_SCALE_FACTOR adds on top of every screen's own factor.
qreal globalFactor()
{
    bool ok = false;
    const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && factor > 0 ? factor : 1.0;
}

// The scale the desktop gave the screen, kept from before this program first
// changed it.
qreal desktopScale(QScreen *screen)
{
    const QVariant kept = screen->property(kDesktopScale);
    if (kept.isValid())
        return kept.toReal();
    const qreal scale = screen->devicePixelRatio();
    screen->setProperty(kDesktopScale, scale);
    return scale;
}

void setScale(QScreen *screen, qreal scale)
{
    desktopScale(screen); // kept before it changes
    if (std::abs(screen->devicePixelRatio() - scale) < 0.001)
        return;
    // The screen's factor replaces the one Qt took from its dots per inch;
    // QT_SCALE_FACTOR stays on top of it.
    QHighDpiScaling::setScreenFactor(screen, scale / globalFactor());
}

ScreenFacts factsOf(QScreen *screen, const QMargins &frame)
{
    ScreenFacts facts;
    const QPlatformScreen *native = screen->handle();
    facts.screen = native->geometry();
    facts.workArea = native->availableGeometry();
    facts.desktopScale = desktopScale(screen);
    facts.frame = frame.isNull() ? estimatedFrame(facts.desktopScale) : frame;
    return facts;
}

// Logical pixels of the screen as it is scaled now.
QPoint logicalPosition(QScreen *screen, QPoint device, qreal scale)
{
    const QPoint origin = screen->handle()->geometry().topLeft();
    const QPointF inside = QPointF(device - origin) / scale;
    return origin + QPoint(qCeil(inside.x() - 0.001), qCeil(inside.y() - 0.001));
}

void apply(QWidget &window, QScreen *screen, const ScreenFit &fit, bool place)
{
    setScale(screen, fit.scale);
    window.setFixedSize(fit.size);
    if (place)
        window.move(logicalPosition(screen, fit.framePosition, fit.scale));
}

// After the window shows, the window manager's real frame replaces the
// estimate; on another screen, that screen's scale and work area count.
class ScreenKeeper : public QObject {
public:
    ScreenKeeper(QWidget &window, const Platform &platform) : QObject(&window), m_window(window), m_platform(platform)
    {
        window.installEventFilter(this);
        m_refit.setSingleShot(true);
        m_refit.setInterval(0);
        connect(&m_refit, &QTimer::timeout, this, [this] { refit(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            if (!m_shown.isValid()) {
                m_shown.start();
                connect(m_window.windowHandle(), &QWindow::screenChanged, this, [this] {
                    m_screenChanged = true;
                    m_refit.start();
                });
            }
            m_refit.start();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // The frame arrives a moment after the first show.
            if (m_shown.isValid() && m_shown.elapsed() < kSettling)
                m_refit.start();
            break;
        default:
            break;
        }
        return false;
    }

private:
    static constexpr qint64 kSettling = 3000;

    void refit()
    {
        QWindow *handle = m_window.windowHandle();
        QScreen *screen = handle ? handle->screen() : nullptr;
        if (!screen || !screen->handle() || !handle->handle())
            return;
        const QMargins frame = handle->handle()->frameMargins();
        const ScreenFit fit = fitOnScreen(m_platform, factsOf(screen, frame));
        const bool starting = m_shown.elapsed() < kSettling && !m_screenChanged;
        const bool rescale = std::abs(screen->devicePixelRatio() - fit.scale) >= 0.005 || m_window.size() != fit.size;
        const QRect frameRect = handle->handle()->geometry().marginsAdded(frame);
        const bool outside = !screen->handle()->availableGeometry().contains(frameRect);
        m_screenChanged = false;
        // Where the user put it stays, unless its frame leaves the work area.
        if (rescale || (outside && starting))
            apply(m_window, screen, fit, starting || outside);
    }

    QWidget &m_window;
    const Platform m_platform;
    QTimer m_refit;
    QElapsedTimer m_shown;
    bool m_screenChanged = false;
};

} // namespace

void chooseStartScale(const Platform &platform)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || !screen->handle())
        return;
    setScale(screen, fitOnScreen(platform, factsOf(screen, QMargins())).scale);
}

void fitWindowToScreen(QWidget &window, const Platform &platform)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || !screen->handle()) {
        window.setFixedSize(platform.app_width, platform.app_height);
        return;
    }
    apply(window, screen, fitOnScreen(platform, factsOf(screen, QMargins())), true);
    new ScreenKeeper(window, platform);
}

} // namespace bq
