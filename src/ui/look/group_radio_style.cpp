/*
 * Paints radio buttons directly through a proxy style. styleGroupRadio sets a button's colours and
 * gives it the one shared style object. On painting, drawControl gets the indicator's box from
 * subElementRect, drawIndicator fills it and lays the rim on top, and a focus ring follows if the
 * keyboard gave the focus. A radio button's label is not drawn at all, and other controls go on to
 * the base style.
 */
#include "look/group_radio_style.h"
#include "look/widget_colours.h"

#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QRadialGradient>
#include <QRadioButton>
#include <QStyleOption>

namespace bq {

namespace {

// BOX is 2 * RADIUS + 1, which leaves one straight pixel between the corners on each side. drawRim
// relies on this with its 1 by 1 pieces, so change both together.
constexpr int BOX = 13, RADIUS = 6;
const QColor RIM(0x7f, 0x7f, 0x7f);
const QColor DOT(0x20, 0x20, 0x20);

// The fill's outline: through the middle of the 1-pixel rim, its corners
// quarter circles of RADIUS less half the rim.
QPainterPath fillOutline(const QRectF &box)
{
    // For a box at 0,0 the top edge runs from x 6 to 7 at y 0.5, and the next arc's box spans 1.5
    // to 12.5. Qt counts angles anticlockwise, so the spans of -90 take the path clockwise.
    const qreal x = box.x(), y = box.y(), right = x + box.width(), bottom = y + box.height();
    const qreal d = 2 * RADIUS - 1; // arc box: the rim's middle
    QPainterPath path;
    path.moveTo(x + RADIUS, y + 0.5);
    path.lineTo(right - RADIUS, y + 0.5);
    path.arcTo(right - 0.5 - d, y + 0.5, d, d, 90, -90);
    path.lineTo(right - 0.5, bottom - RADIUS);
    path.arcTo(right - 0.5 - d, bottom - 0.5 - d, d, d, 0, -90);
    path.lineTo(x + RADIUS, bottom - 0.5);
    path.arcTo(x + 0.5, bottom - 0.5 - d, d, d, 270, -90);
    path.lineTo(x + 0.5, y + RADIUS);
    path.arcTo(x + 0.5, y + 0.5, d, d, 180, -90);
    path.closeSubpath();
    return path;
}

// The rim: on each side a 1-pixel piece between the corners, then the two
// corner arcs of that side, bottom side first and top side last.
void drawRim(QPainter *painter, const QRectF &box)
{
    const qreal x = box.x(), y = box.y(), w = box.width(), h = box.height();
    const qreal d = 2 * RADIUS - 1;
    struct Side {
        QRectF piece;
        QRectF arc1;
        int start1, span1;
        QRectF arc2;
        int start2, span2;
    };
    // Angles are in degrees. Each arc is half a corner, 45 degrees, and meets the neighbouring
    // side's arc in the corner's middle. Boxes for the corners further right or down start at 1.5
    // instead of 0.5, past the straight pixel.
    const Side sides[] = {
        {{x + RADIUS, y + h - 1, 1, 1}, {x + 0.5, y + h - 2 * RADIUS + 0.5, d, d}, -90, -45,
         {x + 1.5, y + h - 2 * RADIUS + 0.5, d, d}, -90, 45},
        {{x + w - 1, y + RADIUS, 1, 1}, {x + w - 2 * RADIUS + 0.5, y + 0.5, d, d}, 45, -45,
         {x + w - 2 * RADIUS + 0.5, y + 1.5, d, d}, 315, 45},
        {{x, y + RADIUS, 1, 1}, {x + 0.5, y + 0.5, d, d}, 135, 45, {x + 0.5, y + 1.5, d, d}, 180, 45},
        {{x + RADIUS, y, 1, 1}, {x + 0.5, y + 0.5, d, d}, 135, -45, {x + 1.5, y + 0.5, d, d}, 45, 45},
    };
    // Square caps carry each arc half a pixel beyond its ends, so that neighbouring arcs overlap.
    QPen pen(RIM, 1, Qt::SolidLine, Qt::SquareCap);
    for (const Side &s : sides) {
        // Filled without a pen, as an outline would make the piece larger than its pixel.
        painter->setPen(Qt::NoPen);
        painter->setBrush(RIM);
        painter->drawRect(s.piece);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // drawArc takes sixteenths of a degree: -45 becomes -720.
        painter->drawArc(s.arc1, s.start1 * 16, s.span1 * 16);
        painter->drawArc(s.arc2, s.start2 * 16, s.span2 * 16);
    }
}

void drawIndicator(QPainter *painter, const QRect &box, bool selected)
{
    QBrush fill(Qt::white);
    if (selected) {
        // A dark dot of 0.45 of the radius, blending into white by 0.55.
        QRadialGradient dot(0.5, 0.5, 0.5, 0.5, 0.5);
        // Coordinates from 0 to 1 span the filled outline, 12 pixels wide. The gradient's radius
        // is thus 6 pixels: dark up to 2.7 and white from 3.3.
        dot.setCoordinateMode(QGradient::ObjectBoundingMode);
        dot.setColorAt(0, DOT);
        dot.setColorAt(0.45, DOT);
        dot.setColorAt(0.55, Qt::white);
        dot.setColorAt(1, Qt::white);
        fill = QBrush(dot);
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The fill comes first, since its edge runs along the middle of the rim, which then covers it.
    painter->fillPath(fillOutline(box), fill);
    drawRim(painter, box);
    painter->restore();
}

class GroupRadioStyle : public QProxyStyle {
public:
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override
    {
        switch (element) {
        case SE_RadioButtonIndicator: {
            const QRect &r = option->rect;
            // Centres the box in height, with an odd pixel left above: a height of 20 gives (20 -
            // 13 + 1) / 2 = 4 rows above and 3 below.
            return {r.x(), r.y() + (r.height() - BOX + 1) / 2, BOX, BOX};
        }
        case SE_RadioButtonClickRect:
        case SE_RadioButtonFocusRect:
            return option->rect;
        default:
            return QProxyStyle::subElementRect(element, option, widget);
        }
    }
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element != CE_RadioButton) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        drawIndicator(painter, subElementRect(SE_RadioButtonIndicator, option, widget), option->state & State_On);
        // The focus as a ring in the palette's highlight: the style's own
        // mark hardly shows on the black row.
        if ((option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange)) {
            painter->save();
            painter->setPen(QPen(option->palette.color(QPalette::Highlight), 1));
            painter->setBrush(Qt::NoBrush);
            // A 1-pixel outline reaches one pixel beyond the rectangle's width and height, so both
            // are reduced to keep the ring inside the button.
            painter->drawRect(subElementRect(SE_RadioButtonFocusRect, option, widget).adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }
};

} // namespace

void styleGroupRadio(QRadioButton *radio, const QString &background, const QString &focus)
{
    // Made at the first call and shared by all buttons styled here. It holds no state of its own,
    // and setStyle does not take ownership, so no button deletes it.
    static GroupRadioStyle *const style = new GroupRadioStyle;
    setBackground(radio, background);
    if (!focus.isEmpty()) {
        // Read after setBackground, so that a palette change made there is kept. Without a focus
        // colour the ring uses the highlight the button already has.
        QPalette palette = radio->palette();
        palette.setColor(QPalette::Highlight, QColor(focus));
        radio->setPalette(palette);
    }
    radio->setStyle(style);
}

} // namespace bq
