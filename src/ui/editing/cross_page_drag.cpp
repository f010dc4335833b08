/*
 * Carries a dragged footswitch button over to another page of the tab widget. While the button
 * itself is dragged, track() watches the pointer; resting on another tab fires the hover timer,
 * and switchPage() changes page and, the first time, hands the drag to a Carrier that grabs the
 * mouse. From then on the Carrier feeds track(), and its release calls drop(). The drag ends
 * through finish(), which resets the shared state.
 */
#include "editing/cross_page_drag.h"
#include "panels/button_pages.h"
#include "widgets/drag.h"
#include "document/selection.h"
#include "look/widget_colours.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTabBar>

namespace bq {

// Looks like the dragged button and takes the mouse until the release.
class CrossPageDrag::Carrier : public QLabel {
public:
    Carrier(CrossPageDrag &drag, FootswitchButton *button, QWidget *parent)
        : QLabel(parent), drag(drag), dragButton(button->dragButton()), grab(button->grabPoint())
    {
        setObjectName(QStringLiteral("label_dragged_button"));
        setPixmap(button->icon().pixmap(button->iconSize()));
        setBackground(this, button->palette().color(QPalette::Button).name());
        resize(button->size());
    }
    void follow(const QPoint &globalPosition) { move(parentWidget()->mapFromGlobal(globalPosition) - grab); }

protected:
    void mouseMoveEvent(QMouseEvent *event) override
    {
        event->accept();
        const QPoint global = event->globalPosition().toPoint();
        if (!(event->buttons() & dragButton)) {
            // The release went elsewhere: drop nothing.
            drag.finish();
            return;
        }
        follow(global);
        drag.track(drag.dragged, global);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        if (event->button() == dragButton)
            drag.drop(event->modifiers());
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }

private:
    CrossPageDrag &drag;
    const Qt::MouseButton dragButton;
    const QPoint grab;
};

CrossPageDrag::CrossPageDrag(ButtonPages &pages, Selection &selection)
    : QObject(&pages), pages(pages), selection(selection)
{
    hover.setSingleShot(true);
    hover.setInterval(HOVER_MS);
    connect(&hover, &QTimer::timeout, this, &CrossPageDrag::switchPage);
    for (FootswitchButton *button : pages.button_knop) {
        connect(button, &FootswitchButton::dragMoved, this, &CrossPageDrag::track);
        // A drop on its own page ends the drag.
        connect(button, &FootswitchButton::dropped, this, [this] { finish(); });
    }
}

void CrossPageDrag::track(int entry, const QPoint &globalPosition)
{
    dragged = entry;
    pointer = globalPosition;
    QTabBar *bar = pages.tabBar();
    const int tab = bar->tabAt(bar->mapFromGlobal(globalPosition));
    // Off the tab bar tabAt() gives -1. That and the tab already in view both cancel a waiting
    // switch.
    if (tab < 0 || tab == pages.currentIndex()) {
        hoverTab = -1;
        hover.stop();
    } else if (tab != hoverTab) {
        // The timer starts only on reaching a new tab, so small moves within one tab do not
        // restart the wait.
        hoverTab = tab;
        hover.start();
    }
}

void CrossPageDrag::switchPage()
{
    if (dragged < 0 || hoverTab < 0)
        return;
    if (!m_carrier)
        carry(pointer);
    selection.setPage(hoverTab);
    hoverTab = -1;
    m_carrier->raise();
}

void CrossPageDrag::carry(const QPoint &globalPosition)
{
    FootswitchButton *button = pages.button_knop[dragged];
    // The button itself stays on its page, at home; the stand-in goes on.
    button->endDrag();
    // Entry 8, for example, goes back to position 2 of its own page.
    button->move(ButtonPages::button_position[dragged % 6]);
    auto *carrier = new Carrier(*this, button, &pages);
    carrier->follow(globalPosition);
    carrier->show();
    // Only a visible widget can grab the mouse, so show() comes first.
    carrier->grabMouse();
    m_carrier = carrier;
}

void CrossPageDrag::drop(Qt::KeyboardModifiers modifiers)
{
    const int page = pages.currentIndex();
    QWidget *pageWidget = pages.widget(page);
    const QRect where(pageWidget->mapFrom(&pages, m_carrier->pos()), m_carrier->size());
    // Kept in a local, as finish() sets dragged to -1; the rectangle too is taken while m_carrier
    // is still set.
    const int entry = dragged;
    finish();
    pages.dropOnPage(entry, page, where, modifiers);
}

void CrossPageDrag::finish()
{
    hover.stop();
    hoverTab = -1;
    dragged = -1;
    if (m_carrier) {
        m_carrier->releaseMouse();
        m_carrier->hide();
        m_carrier->deleteLater();
        m_carrier = nullptr;
    }
}

} // namespace bq
