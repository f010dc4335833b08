#include "widgets/focus_order.h"

#include <QList>
#include <QWidget>

namespace bq {

namespace {

// A widget whose focus goes to a widget inside it (a spin box and its text
// field) is one Tab stop with it.
bool insideCompound(const QWidget *w, const QWidget *container)
{
    for (const QWidget *a = w->parentWidget(); a && a != container; a = a->parentWidget()) {
        if (a->focusProxy() && a->isAncestorOf(a->focusProxy()))
            return true;
    }
    return false;
}

// The Tab stops inside `container`, in the window's present order.
QList<QWidget *> focusStops(QWidget *container)
{
    QList<QWidget *> stops;
    QWidget *window = container->window();
    for (QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if (container->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !insideCompound(w, container))
            stops.append(w);
    }
    return stops;
}

} // namespace

QWidget *lastFocusStop(QWidget *container)
{
    const QList<QWidget *> stops = focusStops(container);
    return stops.isEmpty() ? nullptr : stops.last();
}

QWidget *moveFocusAfter(QWidget *anchor, QWidget *container)
{
    QWidget *previous = anchor;
    for (QWidget *stop : focusStops(container)) {
        QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
    return previous;
}

} // namespace bq
