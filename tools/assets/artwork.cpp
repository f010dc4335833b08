#include "artwork.h"

#include "paint_kit.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QConicalGradient>
#include <QRadialGradient>

namespace bq::art {

namespace {

qreal logicalWidth(const QImage &image) { return image.deviceIndependentSize().width(); }

// Text as a path, centred on `centre` by its ink rather than its advance,
// so short monograms sit visually in the middle.
void inkCentredText(QPainter &p, QPointF centre, const QFont &font, const QString &text, const QBrush &fill)
{
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF ink = path.boundingRect();
    path.translate(centre - ink.center());
    p.fillPath(path, fill);
}

// Brushed chrome: light and dark bands swept round the centre.
QConicalGradient chrome(QPointF centre)
{
    QConicalGradient g(centre, 135);
    const QColor light(0xF2, 0xF2, 0xF4), mid(0xB8, 0xB8, 0xBE), dark(0x6E, 0x6E, 0x76);
    g.setColorAt(0.00, light);
    g.setColorAt(0.12, mid);
    g.setColorAt(0.25, dark);
    g.setColorAt(0.40, mid);
    g.setColorAt(0.50, light);
    g.setColorAt(0.62, mid);
    g.setColorAt(0.75, dark);
    g.setColorAt(0.88, mid);
    g.setColorAt(1.00, light);
    return g;
}

QLinearGradient amberRing(const QRectF &box)
{
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, QColor(0xFF, 0xDD, 0x55));
    g.setColorAt(0.5, kAmber);
    g.setColorAt(1, QColor(0xC8, 0x96, 0x00));
    return g;
}

QRadialGradient darkDome(QPointF c, qreal s)
{
    QRadialGradient g(c - QPointF(0.15 * s, 0.2 * s), 0.7 * s);
    g.setColorAt(0, QColor(0x3a, 0x3a, 0x44));
    g.setColorAt(1, QColor(0x0c, 0x0c, 0x10));
    return g;
}

// The monogram: an amber footswitch collar around "BQ".
void paintMonogram(QPainter &p, const QRectF &box)
{
    const qreal s = box.width();
    const QPointF c = box.center();
    const qreal ring = 0.075 * s;
    const qreal r = s / 2 - ring / 2;

    p.setPen(QPen(QBrush(amberRing(box)), ring));
    p.setBrush(darkDome(c, s));
    p.drawEllipse(c, r, r);

    // A thin dark groove inside the ring, as on a real switch collar.
    p.setPen(QPen(QColor(0, 0, 0, 160), qMax<qreal>(1.0, 0.02 * s)));
    p.setBrush(Qt::NoBrush);
    const qreal groove = r - ring / 2 - 0.01 * s;
    p.drawEllipse(c, groove, groove);

    inkCentredText(p, c + QPointF(0, 0.01 * s), wordmarkFont(qRound(0.4 * s)), QStringLiteral("BQ"), kFront);
}

// Below about 32 pixels letters turn to mush: the collar keeps only a
// light plunger, still recognisably the same mark.
void paintSmallMark(QPainter &p, const QRectF &box)
{
    const qreal s = box.width();
    const QPointF c = box.center();
    const qreal ring = 0.14 * s;
    const qreal r = s / 2 - ring / 2;
    p.setPen(QPen(QBrush(amberRing(box)), ring));
    p.setBrush(darkDome(c, s));
    p.drawEllipse(c, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(kFront);
    p.drawEllipse(c, 0.17 * s, 0.17 * s);
}

} // namespace

QImage titleArtwork()
{
    QImage image = canvas({501, 55}, kBlack);
    SmoothPainter p(&image);

    const QFont mark = wordmarkFont(29);
    const qreal spacing = 5;
    const QString first = QStringLiteral("BRISKO"), second = QStringLiteral("QUARNEL");
    const qreal gap = 16;
    const qreal w1 = spacedWidth(mark, first, spacing), w2 = spacedWidth(mark, second, spacing);
    const qreal left = (logicalWidth(image) - (w1 + gap + w2)) / 2;
    const qreal baseline = 30;

    p.setPen(kAmber);
    spacedText(p, {left + w1 / 2, baseline}, mark, first, spacing);
    p.setPen(kFront);
    spacedText(p, {left + w1 + gap + w2 / 2, baseline}, mark, second, spacing);

    // Subtitle between two hairlines that run out to the wordmark's width.
    const QFont subtitleFont = textFont(10);
    const qreal subSpacing = 2.2;
    const QString subtitle = QStringLiteral("SETTINGS EDITOR FOR THE TAVIK");
    const qreal subBaseline = 47;
    p.setPen(QColor(0x9a, 0x9a, 0xa0));
    const qreal ws = spacedText(p, {logicalWidth(image) / 2.0, subBaseline}, subtitleFont, subtitle, subSpacing);
    const qreal lineY = subBaseline - 3.5;
    const qreal inner = ws / 2 + 10;
    p.setPen(QPen(QColor(0xFF, 0xCC, 0x00, 170), 1.0));
    p.drawLine(QPointF(left, lineY), QPointF(logicalWidth(image) / 2.0 - inner, lineY));
    p.drawLine(QPointF(logicalWidth(image) / 2.0 + inner, lineY), QPointF(left + w1 + gap + w2, lineY));
    return image;
}

QImage logo()
{
    QImage image = canvas({80, 80}, kBlack);
    SmoothPainter p(&image);
    paintMonogram(p, QRectF(6, 6, 68, 68));
    return image;
}

QImage windowIcon(int size)
{
    QImage image = canvas({size, size}, Qt::transparent);
    SmoothPainter p(&image);
    const qreal s = size;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0b, 0x0b, 0x0e));
    p.drawRoundedRect(QRectF(0, 0, s, s), 0.2 * s, 0.2 * s);
    const qreal inset = 0.06 * s;
    const QRectF box(inset, inset, s - 2 * inset, s - 2 * inset);
    if (size < 32)
        paintSmallMark(p, box);
    else
        paintMonogram(p, box);
    return image;
}

QImage footswitch()
{
    QImage image = canvas({42, 42}, kButtonBack);
    SmoothPainter p(&image);
    const QPointF c(21, 21);
    p.setPen(Qt::NoPen);

    // Soft shadow where the nut meets the panel.
    QRadialGradient shadow(c + QPointF(0.8, 1.2), 20.5);
    shadow.setColorAt(0.80, QColor(0, 0, 0, 200));
    shadow.setColorAt(1.00, QColor(0, 0, 0, 0));
    p.setBrush(shadow);
    p.drawEllipse(c + QPointF(0.8, 1.2), 20.5, 20.5);

    // Chrome collar with a dark rim.
    p.setBrush(QColor(0x1a, 0x1a, 0x1e));
    p.drawEllipse(c, 18.5, 18.5);
    p.setBrush(chrome(c));
    p.drawEllipse(c, 17.5, 17.5);

    // Recess between collar and plunger.
    p.setBrush(QColor(0x0a, 0x0a, 0x0c));
    p.drawEllipse(c, 11.5, 11.5);

    // Dark domed plunger, lit from the top left.
    QRadialGradient dome(c - QPointF(3.5, 4), 13);
    dome.setColorAt(0.0, QColor(0x6a, 0x6a, 0x74));
    dome.setColorAt(0.45, QColor(0x2c, 0x2c, 0x34));
    dome.setColorAt(1.0, QColor(0x10, 0x10, 0x14));
    p.setBrush(dome);
    p.drawEllipse(c, 10.0, 10.0);

    // Specular glint on the collar.
    p.setPen(QPen(QColor(255, 255, 255, 150), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(c.x() - 15.5, c.y() - 15.5, 31, 31), 100 * 16, 50 * 16);
    return image;
}

QImage blackPanel(QSize size)
{
    QImage image = canvas(size, kBlack);
    SmoothPainter p(&image);
    QLinearGradient border(0, 0, 0, size.height());
    border.setColorAt(0, QColor(0x5a, 0x5a, 0x62));
    border.setColorAt(1, QColor(0x33, 0x33, 0x38));
    roundedPanel(p, QRectF(QPointF(1, 1), QSizeF(size) - QSizeF(2, 2)), 12, kBlack, border);
    return image;
}

QImage greyPanel(QSize size)
{
    // Black corners, so the panel reads as rounded on the black tab; the
    // flat grey inside matches the grey labels laid on it.
    QImage image = canvas(size, kBlack);
    SmoothPainter p(&image);
    QLinearGradient border(0, 0, 0, size.height());
    border.setColorAt(0, QColor(0x6a, 0x6a, 0x6a));
    border.setColorAt(1, QColor(0x48, 0x48, 0x48));
    roundedPanel(p, QRectF(QPointF(0, 0), QSizeF(size)), 12, kGrey, border);
    return image;
}

QImage swapArrow()
{
    QImage image = canvas({50, 30}, kGrey);
    SmoothPainter p(&image);
    p.setPen(QPen(kFront, 2.0, Qt::SolidLine, Qt::FlatCap));

    // Two opposed arrows: the button swaps one panel for the other.
    const qreal left = 11, right = 39, head = 6, upper = 10.5, lower = 19.5;
    p.drawLine(QPointF(left, upper), QPointF(right - head, upper));
    p.drawLine(QPointF(left + head, lower), QPointF(right, lower));
    p.setPen(Qt::NoPen);
    p.setBrush(kFront);
    const QPointF toRight[] = {{right, upper}, {right - head - 1, upper - 4.5}, {right - head - 1, upper + 4.5}};
    const QPointF toLeft[] = {{left, lower}, {left + head + 1, lower - 4.5}, {left + head + 1, lower + 4.5}};
    p.drawPolygon(toRight, 3);
    p.drawPolygon(toLeft, 3);
    return image;
}

} // namespace bq::art
