#include "look/ridge_style.h"
#include "look/widget_colours.h"

#include <QFrame>
#include <QPainter>
#include <QPolygonF>
#include <QProxyStyle>
#include <QPushButton>
#include <QVariant>
#include <QStyleOption>

namespace bq {

namespace {

// The ridge's colour; its lit halves are a shade lighter.
const QColor RIDGE_COLOUR(0x55, 0x55, 0x55);

enum class Side { Bottom, Right, Left, Top };

// One band along a side, `corner1` and `corner2` pixels shorter at its inner
// edge where it meets the neighbouring sides, so the corners are mitred.
void drawBand(QPainter *painter, const QRectF &band, qreal corner1, qreal corner2, Side side, const QColor &colour)
{
    painter->setBrush(colour);
    const bool across = side == Side::Top || side == Side::Bottom;
    const qreal width = across ? band.height() : band.width();
    if (width == 1 || (corner1 == 0 && corner2 == 0)) {
        painter->drawRect(band);
        return;
    }
    const qreal x1 = band.left(), y1 = band.top(), x2 = band.right(), y2 = band.bottom();
    QPolygonF quad;
    switch (side) {
    case Side::Top:
        quad << QPointF(x1, y1) << QPointF(x1 + corner1, y2) << QPointF(x2 - corner2, y2) << QPointF(x2, y1);
        break;
    case Side::Bottom:
        quad << QPointF(x1 + corner1, y1) << QPointF(x1, y2) << QPointF(x2, y2) << QPointF(x2 - corner2, y1);
        break;
    case Side::Left:
        quad << QPointF(x1, y1) << QPointF(x1, y2) << QPointF(x2, y2 - corner2) << QPointF(x2, y1 + corner1);
        break;
    case Side::Right:
        quad << QPointF(x1, y1 + corner1) << QPointF(x1, y2 - corner2) << QPointF(x2, y2) << QPointF(x2, y1);
        break;
    }
    painter->drawConvexPolygon(quad);
}

// A side of the ridge: its outer half raised (light on the top and left),
// its inner half sunk (light on the bottom and right).
void drawRidgeSide(QPainter *painter, const QRectF &edge, qreal corner, Side side)
{
    const QColor light = RIDGE_COLOUR.lighter();
    const bool lit = side == Side::Top || side == Side::Left;
    const int outer = qRound((side == Side::Top || side == Side::Bottom ? edge.height() : edge.width()) / 2);
    const qreal inset = qFloor(corner / 2);
    QRectF outerBand = edge, innerBand = edge;
    switch (side) {
    case Side::Top:
        outerBand.setBottom(edge.top() + outer);
        innerBand.setTop(edge.top() + outer);
        innerBand.adjust(inset, 0, -inset, 0);
        break;
    case Side::Bottom:
        outerBand.setTop(edge.top() + outer);
        innerBand.setBottom(edge.top() + outer);
        innerBand.adjust(inset, 0, -inset, 0);
        break;
    case Side::Left:
        outerBand.setRight(edge.left() + outer);
        innerBand.setLeft(edge.left() + outer);
        innerBand.adjust(0, inset, 0, -inset);
        break;
    case Side::Right:
        outerBand.setLeft(edge.left() + outer);
        innerBand.setRight(edge.left() + outer);
        innerBand.adjust(0, inset, 0, -inset);
        break;
    }
    drawBand(painter, outerBand, inset, inset, side, lit ? light : RIDGE_COLOUR);
    drawBand(painter, innerBand, inset, inset, side, lit ? RIDGE_COLOUR : light);
}

// A ridge `width` pixels wide just inside `rect`: the outer half raised and
// the inner half sunk, lit from the top left.
void drawRidge(QPainter *painter, const QRect &rect, int width)
{
    painter->save();
    // Antialiased, so the mitred corners blend their two colours.
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const QRectF r(rect);
    const qreal left = r.left(), top = r.top(), right = r.left() + r.width(), bottom = r.top() + r.height();
    // Bottom first, top last: the later sides lie over the corners.
    drawRidgeSide(painter, QRectF(QPointF(left, bottom - width), QPointF(right, bottom)), width, Side::Bottom);
    drawRidgeSide(painter, QRectF(QPointF(right - width, top), QPointF(right, bottom)), width, Side::Right);
    drawRidgeSide(painter, QRectF(QPointF(left, top), QPointF(left + width, bottom)), width, Side::Left);
    drawRidgeSide(painter, QRectF(QPointF(left, top), QPointF(right, top + width)), width, Side::Top);
    painter->restore();
}

// Colours: Button and ButtonText at rest, Highlight and HighlightedText
// while active, Dark for the focus ring. The label lies in the box inside
// the ridge, the focus ring along that box's edge.
class ControlButtonStyle : public QProxyStyle {
public:
    static constexpr int RIDGE = 3;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (!button || element != CE_PushButton) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const bool active = option->state & (State_MouseOver | State_Sunken | State_On);
        painter->fillRect(option->rect, option->palette.brush(active ? QPalette::Highlight : QPalette::Button));
        drawRidge(painter, option->rect, RIDGE);
        const QRect inside = option->rect.adjusted(RIDGE, RIDGE, -RIDGE, -RIDGE);
        const int mnemonic = styleHint(SH_UnderlineShortcut, option, widget) ? Qt::TextShowMnemonic
                                                                              : Qt::TextHideMnemonic;
        drawItemText(painter, inside, Qt::AlignCenter | mnemonic, option->palette, option->state & State_Enabled,
                     button->text, active ? QPalette::HighlightedText : QPalette::ButtonText);
        // Over the text: a descender reaching the ring is covered by it.
        if (option->state & State_HasFocus)
            drawFocusRing(painter, inside, option->palette.color(QPalette::Dark), 1);
        // The ring above hardly shows on black: when the keyboard brought the
        // focus, a mark that can be seen lies just inside it (as the
        // toolkit's own marks, only then; a click leaves the button as it was).
        if ((option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange) &&
            option->palette.color(QPalette::Link).isValid() && widget && widget->property(kKeyboardFocus).toBool())
            drawFocusRing(painter, inside.adjusted(1, 1, -1, -1), option->palette.color(QPalette::Link), 2);
    }

    static constexpr const char *kKeyboardFocus = "bq_keyboardFocusMark";

private:
    // A ring `width` pixels wide just inside `rect`.
    static void drawFocusRing(QPainter *painter, const QRect &rect, const QColor &colour, int width)
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        const qreal x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
        painter->drawRect(QRectF(x, y + h - width, w, width));
        painter->drawRect(QRectF(x + w - width, y, width, h));
        painter->drawRect(QRectF(x, y, width, h));
        painter->drawRect(QRectF(x, y, w, width));
        painter->restore();
    }
};

// The frame's ridge in place of the style's frame.
class RidgeFrameStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_ShapedFrame)
            drawRidge(painter, option->rect, 2);
        else
            QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

void styleControlFrame(QFrame *frame, const QString &background)
{
    static RidgeFrameStyle *const ridge = new RidgeFrameStyle;
    setBackground(frame, background);
    frame->setStyle(ridge);
}

void styleControlButton(QPushButton *button, const ControlColours &colours)
{
    static ControlButtonStyle *const ridged = new ControlButtonStyle;
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colours.background);
    palette.setColor(QPalette::ButtonText, colours.text);
    palette.setColor(QPalette::Highlight, colours.activeBackground);
    palette.setColor(QPalette::HighlightedText, colours.activeText);
    palette.setColor(QPalette::Dark, colours.focus);
    if (colours.keyboardFocus.isValid()) {
        palette.setColor(QPalette::Link, colours.keyboardFocus);
        button->setProperty(ControlButtonStyle::kKeyboardFocus, true);
    }
    button->setPalette(palette);
    // Repainted as the mouse comes and goes.
    button->setAttribute(Qt::WA_Hover);
    button->setStyle(ridged);
}

} // namespace bq
