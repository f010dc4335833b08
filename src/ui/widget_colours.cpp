#include "widget_colours.h"
#include "platform.h"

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
    }
    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override
    {
        if (element == SE_PushButtonContents || element == SE_PushButtonFocusRect)
            return option->rect;
        return QProxyStyle::subElementRect(element, option, widget);
    }
};

QString tabBarStyle(const Platform &p)
{
    // The font is the bar's own (styleNotebook), not repeated here.
    return QStringLiteral("QTabBar { background: %1; }"
                          "QTabBar::tab { color: %2; background: %3; padding: 3px 2px; margin-right: 1px; }"
                          "QTabBar::tab:selected { color: %1; background: %2; }")
        .arg(p.kleur_back, p.kleur_front, p.kleur_grijs);
}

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
    palette.setColor(QPalette::Window, QColor(background));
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

void setFlatPicture(QPushButton *button, const QString &background)
{
    // One style object for every such button, alive for the whole run.
    static FlatPictureStyle *const flat = new FlatPictureStyle;
    button->setFlat(true);
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, QColor(background));
    button->setPalette(palette);
    button->setStyle(flat);
}

void styleNotebook(QTabWidget *notebook, const Platform &platform)
{
    // One style object for every notebook, alive for the whole run.
    static BarePaneStyle *const bare = new BarePaneStyle;
    notebook->setStyle(bare);
    // On the tab bar alone: the tab contents keep their own fonts.
    notebook->tabBar()->setFont(platform.FONT_TAB);
    notebook->tabBar()->setStyleSheet(tabBarStyle(platform));
}

} // namespace bq
