#include "look/widget_colours.h"
#include "platform/platform.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>

namespace bq {

namespace {

// The notebook's pane without frame or margin: the contents fill it, and the
// tab bar does not reach into it.
class BarePaneStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_TabBarBaseOverlap)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override
    {
        if (element == SE_TabWidgetTabContents)
            element = SE_TabWidgetTabPane;
        return QProxyStyle::subElementRect(element, option, widget);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_FrameTabWidget)
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

// A ring of 2 pixels just inside `rect`.
void drawFocusRing(QPainter *painter, const QRect &rect, const QColor &colour)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    const QRect r = rect;
    painter->drawRect(QRect(r.left(), r.top(), r.width(), 2));
    painter->drawRect(QRect(r.left(), r.bottom() - 1, r.width(), 2));
    painter->drawRect(QRect(r.left(), r.top(), 2, r.height()));
    painter->drawRect(QRect(r.right() - 1, r.top(), 2, r.height()));
    painter->restore();
}

// No bevel, no margins: the background and the picture fill the button.
class FlatPictureStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_PushButtonBevel)
            painter->fillRect(option->rect, option->palette.button());
        else
            QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton && (option->state & State_HasFocus) &&
            (option->state & State_KeyboardFocusChange))
            drawFocusRing(painter, option->rect, option->palette.color(QPalette::Highlight));
    }
    // The style's own mark is drawn in a colour the pictures hide.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_FrameFocusRect)
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override
    {
        if (element == SE_PushButtonContents || element == SE_PushButtonFocusRect)
            return option->rect;
        return QProxyStyle::subElementRect(element, option, widget);
    }
};

// Flat tabs, drawn here rather than by a style sheet: each tab a filled
// box around its text with 2 pixels of room left and right, 3 above and below,
// and a 1-pixel gap after it. The colours come from the bar's palette:
// Button and ButtonText for a tab, Base and Text for the selected one, Window
// around them; Highlight stays the style's, for the keyboard-focus mark.
class FlatTabStyle : public QProxyStyle {
public:
    static constexpr int SIDE = 2, ABOVE = 3, GAP = 1;

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        switch (metric) {
        case PM_TabBarTabHSpace:
        case PM_TabBarTabVSpace:
        case PM_TabBarTabOverlap:
        case PM_TabBarTabShiftHorizontal:
        case PM_TabBarTabShiftVertical:
        case PM_TabBarBaseOverlap:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contents,
                           const QWidget *widget) const override
    {
        if (type == CT_TabBarTab)
            return contents + QSize(2 * SIDE + GAP, 2 * ABOVE);
        return QProxyStyle::sizeFromContents(type, option, contents, widget);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_FrameTabBarBase)
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
        if (!tab || (element != CE_TabBarTab && element != CE_TabBarTabShape && element != CE_TabBarTabLabel)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const bool selected = tab->state & State_Selected;
        const QRect box = tab->rect.adjusted(0, 0, -GAP, 0);
        if (element != CE_TabBarTabLabel)
            painter->fillRect(box, tab->palette.brush(selected ? QPalette::Base : QPalette::Button));
        if (element != CE_TabBarTabShape)
            drawLabel(*tab, box.adjusted(SIDE, ABOVE, -SIDE, -ABOVE), painter, widget);
    }

private:
    void drawLabel(const QStyleOptionTab &tab, const QRect &text, QPainter *painter, const QWidget *widget) const
    {
        const int mnemonic = styleHint(SH_UnderlineShortcut, &tab, widget) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic;
        const bool selected = tab.state & State_Selected;
        drawItemText(painter, text, Qt::AlignCenter | mnemonic, tab.palette, tab.state & State_Enabled, tab.text,
                     selected ? QPalette::Text : QPalette::ButtonText);
        if (!(tab.state & State_HasFocus))
            return;
        // The style's focus mark, inset from the text box as the common tab label has it.
        const int inset = 1 + pixelMetric(PM_DefaultFrameWidth, &tab, widget);
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(tab);
        focus.rect.setRect(text.left() + 1 + inset, text.top() + inset, text.right() - 1 - text.left() - 2 * inset,
                           text.height() - 2 * inset);
        proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }
};

} // namespace

void setColours(QWidget *widget, const QString &text, const QString &background)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, QColor(text));
    palette.setColor(QPalette::Window, QColor(background));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setBackground(QWidget *widget, const QString &background)
{
    QPalette palette = widget->palette();
    // The colour the widget fills with: Window for most, Button for a button.
    palette.setColor(widget->backgroundRole(), QColor(background));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setEntryColours(QLineEdit *entry, const QString &text, const QString &field)
{
    QPalette palette = entry->palette();
    palette.setColor(QPalette::Text, QColor(text));
    palette.setColor(QPalette::Base, QColor(field));
    // The frame's outline is drawn a shade darker than the window colour.
    palette.setColor(QPalette::Window, QColor(field));
    entry->setPalette(palette);
}

void setFlatPicture(QPushButton *button, const QString &background, const QString &focus)
{
    // One style object for every such button, alive for the whole run.
    static FlatPictureStyle *const flat = new FlatPictureStyle;
    button->setFlat(true);
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, QColor(background));
    if (!focus.isEmpty())
        palette.setColor(QPalette::Highlight, QColor(focus));
    button->setPalette(palette);
    button->setStyle(flat);
}

void styleNotebook(QTabWidget *notebook, const Platform &platform)
{
    // One style object of each kind for every notebook, alive for the whole run.
    static BarePaneStyle *const bare = new BarePaneStyle;
    notebook->setStyle(bare);
    // On the tab bar alone: the tab contents keep their own fonts.
    static FlatTabStyle *const flatTabs = new FlatTabStyle;
    QTabBar *bar = notebook->tabBar();
    bar->setFont(platform.FONT_TAB);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, QColor(platform.kleur_back));
    palette.setColor(QPalette::Button, QColor(platform.kleur_grijs));
    palette.setColor(QPalette::ButtonText, QColor(platform.kleur_front));
    palette.setColor(QPalette::Base, QColor(platform.kleur_front));
    palette.setColor(QPalette::Text, QColor(platform.kleur_back));
    bar->setPalette(palette);
    bar->setAutoFillBackground(true);
    bar->setStyle(flatTabs);
}

} // namespace bq
