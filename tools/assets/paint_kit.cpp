/*
 * Supplies the fonts, canvases and text helpers the pictures are drawn with. The drawing scale is
 * shared state: canvas reads it when it makes an image, so setDrawingScale has to come first, and
 * an existing canvas keeps its old scale. The helpers that draw save and restore the painter, so a
 * caller's pen, brush and font survive them.
 */
#include "paint_kit.h"

#include <QFontMetricsF>

namespace bq::art {

namespace {

QFont pixelFont(const QString &family, int pixelSize, int weight)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

QFont wordmarkFont(int pixelSize)
{
    return pixelFont(QStringLiteral("URW Gothic"), pixelSize, QFont::DemiBold);
}

QFont textFont(int pixelSize, bool bold)
{
    return pixelFont(QStringLiteral("Helvetica"), pixelSize, bold ? QFont::Bold : QFont::Normal);
}

namespace {
int g_scale = 1;
} // namespace

void setDrawingScale(int scale) { g_scale = scale; }
int drawingScale() { return g_scale; }

// At scale 2 a 450 x 294 canvas holds 900 x 588 pixels, yet the device pixel ratio lets a painter
// go on using 450 x 294 coordinates.
QImage canvas(QSize size, const QColor &fill)
{
    QImage image(size * g_scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(g_scale);
    image.fill(fill);
    return image;
}

SmoothPainter::SmoothPainter(QImage *image)
    : QPainter(image)
{
    setRenderHint(QPainter::Antialiasing);
    setRenderHint(QPainter::TextAntialiasing);
    setRenderHint(QPainter::SmoothPixmapTransform);
}

void roundedPanel(QPainter &p, const QRectF &rect, qreal radius, const QBrush &fill, const QBrush &border)
{
    // Half a pixel in, so the hairline lands on whole pixels.
    const QRectF edge = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    p.save();
    p.setPen(QPen(border, 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(edge, radius, radius);
    p.restore();
}

// Three letters spread by 4 count two gaps, not three; otherwise centred text would sit 2 pixels
// too far left.
qreal spacedWidth(const QFont &font, const QString &text, qreal spacing)
{
    QFont spaced = font;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    // The spacing also follows the last letter; leave it out.
    return QFontMetricsF(spaced).horizontalAdvance(text) - spacing;
}

// The colour comes from the pen the caller has set.
qreal spacedText(QPainter &p, QPointF centre, const QFont &font, const QString &text, qreal spacing)
{
    QFont spaced = font;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    const qreal width = spacedWidth(font, text, spacing);
    p.save();
    p.setFont(spaced);
    p.drawText(QPointF(centre.x() - width / 2, centre.y()), text);
    p.restore();
    return width;
}

} // namespace bq::art
