// The controller as the button pages show it: the editor lays its footswitch
// buttons, name labels and LCD labels over this picture, so every socket,
// label window and the display sit exactly under those widgets.
#include "artwork.h"

#include "paint_kit.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>

namespace bq::art {

namespace {

// Widget places in the page tab; the picture itself sits at (10, 80) there.
constexpr QPoint kPictureAt{10, 80};
constexpr QSize kButtonSize{42, 42};
constexpr QSize kNameSize{55, 20};
const QRect kLcdInTab{110, 185, 250, 70};   // two lines of three labels

struct Station {
    QPoint button;
    QPoint name;
};

// Lower row first, as the editor numbers them.
constexpr std::array<Station, 6> kStations{{
    {{45, 310}, {45, 270}},
    {{220, 310}, {220, 270}},
    {{385, 310}, {385, 270}},
    {{45, 125}, {45, 90}},
    {{215, 125}, {215, 90}},
    {{385, 125}, {385, 90}},
}};

QRectF inPicture(QPoint tabPos, QSize size)
{
    return QRectF(tabPos - kPictureAt, size);
}

const QRectF kHousing{3, 2, 444, 290};

QPainterPath housingPath()
{
    QPainterPath path;
    path.addRoundedRect(kHousing, 14, 14);
    return path;
}

// Fine powder-coat grain; a fixed seed keeps the picture the same each run.
QImage grain(QSize size)
{
    QImage noise(size * drawingScale(), QImage::Format_ARGB32_Premultiplied);
    noise.setDevicePixelRatio(drawingScale());
    quint32 state = 0x2545F491u;
    for (int y = 0; y < noise.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            const int alpha = int(state >> 28);            // 0..15
            const int shade = (state >> 27) & 1 ? 255 : 0; // light or dark speck
            line[x] = qPremultiply(qRgba(shade, shade, shade, alpha));
        }
    }
    return noise;
}

void paintHousing(QPainter &p, QSize size)
{
    const QPainterPath body = housingPath();
    QLinearGradient fill(0, kHousing.top(), 0, kHousing.bottom());
    fill.setColorAt(0.0, QColor(0x40, 0x40, 0x4a));
    fill.setColorAt(1.0, QColor(0x26, 0x26, 0x2e));
    p.fillPath(body, fill);

    p.save();
    p.setClipPath(body);
    p.drawImage(0, 0, grain(size));
    // The front lip, which slopes away from the viewer.
    const QRectF lip(kHousing.left(), kHousing.bottom() - 10, kHousing.width(), 10);
    QLinearGradient lipFill(0, lip.top(), 0, lip.bottom());
    lipFill.setColorAt(0, QColor(0x1c, 0x1c, 0x22));
    lipFill.setColorAt(1, QColor(0x12, 0x12, 0x16));
    p.fillRect(lip, lipFill);
    p.setPen(QPen(QColor(0x5a, 0x5a, 0x66), 1));
    p.drawLine(QPointF(lip.left(), lip.top() + 0.5), QPointF(lip.right(), lip.top() + 0.5));
    p.restore();

    // Bevel: lit along the rear edge, dark round the rest.
    QLinearGradient edge(0, kHousing.top(), 0, kHousing.bottom());
    edge.setColorAt(0.00, QColor(0x7a, 0x7a, 0x86));
    edge.setColorAt(0.08, QColor(0x4a, 0x4a, 0x54));
    edge.setColorAt(1.00, QColor(0x0a, 0x0a, 0x0d));
    p.setPen(QPen(QBrush(edge), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
}

// A window cut into the panel: shadow on the upper left, light on the lower right.
void paintRecess(QPainter &p, const QRectF &rect, qreal radius, const QColor &fill)
{
    const QRectF outer = rect.adjusted(-1.5, -1.5, 1.5, 1.5);
    QLinearGradient rim(outer.topLeft(), outer.bottomRight());
    rim.setColorAt(0.0, QColor(0x08, 0x08, 0x0a));
    rim.setColorAt(0.6, QColor(0x18, 0x18, 0x1c));
    rim.setColorAt(1.0, QColor(0x6a, 0x6a, 0x76));
    p.setPen(Qt::NoPen);
    p.setBrush(rim);
    p.drawRoundedRect(outer, radius + 1.5, radius + 1.5);
    p.setBrush(fill);
    p.drawRoundedRect(rect, radius, radius);
}

void paintDisplay(QPainter &p)
{
    const QRectF lcd = inPicture(kLcdInTab.topLeft(), kLcdInTab.size());
    paintRecess(p, lcd.adjusted(-12, -8, 12, 8), 5, QColor(0x0c, 0x0c, 0x10));

    // The lit glass: the label colour itself, dimming only in the margin
    // the labels leave, so labels and glass read as one display.
    const QRectF glass = lcd.adjusted(-5, -5, 5, 5);
    p.fillRect(glass, kLcd);
    const QColor dim(0x10, 0x40, 0x80, 150);
    const QColor clear(0x10, 0x40, 0x80, 0);
    const auto shade = [&](QRectF band, QPointF from, QPointF to) {
        QLinearGradient g(from, to);
        g.setColorAt(0, dim);
        g.setColorAt(1, clear);
        p.fillRect(band, g);
    };
    shade({glass.left(), glass.top(), glass.width(), 5}, glass.topLeft(), {glass.left(), lcd.top()});
    shade({glass.left(), lcd.bottom(), glass.width(), 5}, {glass.left(), glass.bottom()}, {glass.left(), lcd.bottom()});
    shade({glass.left(), glass.top(), 5, glass.height()}, glass.topLeft(), {lcd.left(), glass.top()});
    shade({lcd.right(), glass.top(), 5, glass.height()}, {glass.right(), glass.top()}, {lcd.right(), glass.top()});
}

// An empty socket: shows when the user drags a footswitch away.
void paintSocket(QPainter &p, const QRectF &button)
{
    paintRecess(p, button.adjusted(-4, -4, 4, 4), 7, kButtonBack);
    const QPointF c = button.center();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0a, 0x0a, 0x0c));
    p.drawEllipse(c, 12, 12);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x3a, 0x3a, 0x42), 1));
    for (qreal r : {10.5, 8.0})
        p.drawEllipse(c, r, r);
}

void paintLed(QPainter &p, QPointF c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x08, 0x08, 0x0a));
    p.drawEllipse(c, 4.2, 4.2);
    QRadialGradient lens(c - QPointF(1, 1), 4);
    lens.setColorAt(0.0, QColor(0xb0, 0x40, 0x40));
    lens.setColorAt(0.5, QColor(0x5a, 0x10, 0x10));
    lens.setColorAt(1.0, QColor(0x22, 0x04, 0x04));
    p.setBrush(lens);
    p.drawEllipse(c, 3.2, 3.2);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(c - QPointF(1.1, 1.1), 0.8, 0.8);
}

void paintSilkscreen(QPainter &p)
{
    p.setPen(QColor(0xdc, 0xdc, 0xe0));
    spacedText(p, {146, 258}, wordmarkFont(20), QStringLiteral("TAVIK"), 4);
    p.setPen(kAmber);
    spacedText(p, {318, 248}, textFont(9, true), QStringLiteral("MIDI"), 2);
    p.setPen(QColor(0x9a, 0x9a, 0xa4));
    spacedText(p, {318, 261}, textFont(8), QStringLiteral("FOOT CONTROLLER"), 1.2);
}

// Rear jacks, printed where the cables leave the box.
void paintRearMarks(QPainter &p)
{
    struct Jack {
        qreal x;
        const char *label;
    };
    static constexpr Jack jacks[] = {{122, "EXP"}, {172, "MIDI"}, {292, "USB"}, {342, "DC 9V"}};
    for (const Jack &jack : jacks) {
        p.setPen(QPen(QColor(0x7a, 0x7a, 0x86), 1.2));
        p.setBrush(QColor(0x14, 0x14, 0x18));
        p.drawEllipse(QPointF(jack.x, 12), 4, 4);
        p.setPen(QColor(0x8a, 0x8a, 0x96));
        spacedText(p, {jack.x, 28}, textFont(7), QString::fromLatin1(jack.label), 0.8);
    }
}

} // namespace

QImage device()
{
    QImage image = canvas({450, 294}, kBlack);
    SmoothPainter p(&image);
    paintHousing(p, image.deviceIndependentSize().toSize());
    paintRearMarks(p);
    paintDisplay(p);
    for (const Station &station : kStations) {
        const QRectF button = inPicture(station.button, kButtonSize);
        paintSocket(p, button);
        paintRecess(p, inPicture(station.name, kNameSize), 1, kBlack);
        paintLed(p, {button.right() + 10, button.center().y()});
    }
    paintSilkscreen(p);
    return image;
}

} // namespace bq::art
