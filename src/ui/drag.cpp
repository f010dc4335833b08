/*
 * Turns mouse events on a footswitch button into either an ordinary click or a drag. A press of
 * the drag button starts the drag, moves then shift the widget itself, and the release emits the
 * drop; m_dragging carries that state between the handlers.
 */
#include "drag.h"

#include <QMouseEvent>

namespace bq {

FootswitchButton::FootswitchButton(int entry, Qt::MouseButton dragButton, QWidget *parent)
    : QPushButton(parent), m_entry(entry), m_dragButton(dragButton)
{
}

void FootswitchButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == m_dragButton)
        on_drag_start(event);
    else if (event->button() == Qt::LeftButton && !m_dragging)
        QPushButton::mousePressEvent(event);
    else
        event->ignore();
}

void FootswitchButton::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        on_drag_motion(event);
    else
        QPushButton::mouseMoveEvent(event);
}

void FootswitchButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == m_dragButton && m_dragging) {
        // Cleared before the signal, so a slot already finds the drag over.
        m_dragging = false;
        event->accept();
        emit dropped(m_entry, event->modifiers());
    } else if (event->button() == Qt::LeftButton) {
        QPushButton::mouseReleaseEvent(event);
    } else {
        event->ignore();
    }
}

void FootswitchButton::on_drag_start(QMouseEvent *event)
{
    m_dragging = true;
    m_grab = event->position().toPoint();
    // Drawn above the labels and the other buttons while it moves.
    raise();
    event->accept();
}

void FootswitchButton::on_drag_motion(QMouseEvent *event)
{
    // The event position is relative to the button: at x 100 with grab 10, a pointer at 15 moves
    // it to 105, which keeps the grabbed spot under the pointer.
    move(pos() - m_grab + event->position().toPoint());
    event->accept();
}

} // namespace bq
