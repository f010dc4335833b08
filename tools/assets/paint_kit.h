// Shared colours, fonts and shapes of the editor's pictures.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>

namespace bq::art {

// The editor's own palette, so the pictures blend into the widgets on them.
inline const QColor kBlack{0x00, 0x00, 0x00};
inline const QColor kFront{0xEE, 0xEE, 0xEE};
inline const QColor kGrey{0x33, 0x33, 0x33};
inline const QColor kAmber{0xFF, 0xCC, 0x00};
inline const QColor kButtonBack{0x25, 0x25, 0x2d};
inline const QColor kLcd{0x33, 0x99, 0xFF};

// Pixel-sized fonts, so the pictures do not depend on the screen's dpi.
// Families missing on a machine fall back through fontconfig.
QFont wordmarkFont(int pixelSize);                     // geometric display face
QFont textFont(int pixelSize, bool bold = false);      // Helvetica-like face

// Pictures are drawn in the widget's pixels at a scale: 1, or 2 for the
// @2x files that high-density screens show. Canvases carry the scale as
// their device pixel ratio, so every drawing stays in widget pixels.
void setDrawingScale(int scale);
int drawingScale();

QImage canvas(QSize size, const QColor &fill);

// An antialiased painter over the whole image.
class SmoothPainter : public QPainter
{
public:
    explicit SmoothPainter(QImage *image);
};

// A rounded panel with a hairline border drawn inside `rect`.
void roundedPanel(QPainter &p, const QRectF &rect, qreal radius, const QBrush &fill, const QBrush &border);

// Width of `text` with its letters spread by `spacing` pixels.
qreal spacedWidth(const QFont &font, const QString &text, qreal spacing);

// Text whose letters are spread by `spacing` pixels, centred on `centre`'s x
// with its baseline at `centre`'s y. Returns the width it took.
qreal spacedText(QPainter &p, QPointF centre, const QFont &font, const QString &text, qreal spacing);

} // namespace bq::art
