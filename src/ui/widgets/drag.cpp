#include "widgets/drag.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cstdlib>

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
        m_dragging = false;
        event->accept();
        // Within the drag distance no other button can be overlapped, so the
        // drop only brings the button home before its menu opens.
        emit dropped(m_entry, event->modifiers());
        if (!m_movedFar)
            emit menuRequested(m_entry, event->globalPosition().toPoint());
    } else if (event->button() == Qt::LeftButton) {
        QPushButton::mouseReleaseEvent(event);
    } else {
        event->ignore();
    }
}

void FootswitchButton::contextMenuEvent(QContextMenuEvent *event)
{
    // The mouse's menu comes from the release above, which knows whether
    // the press dragged; only the keyboard's menu key is taken here.
    if (event->reason() == QContextMenuEvent::Keyboard)
        emit menuRequested(m_entry, mapToGlobal(rect().center()));
    event->accept();
}

void FootswitchButton::keyPressEvent(QKeyEvent *event)
{
    struct Step {
        int key, dx, dy;
    };
    static const Step steps[] = {{Qt::Key_Left, -1, 0}, {Qt::Key_Right, 1, 0}, {Qt::Key_Up, 0, -1}, {Qt::Key_Down, 0, 1}};
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QPushButton::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    for (const Step &s : steps) {
        if (event->key() != s.key)
            continue;
        if (FootswitchButton *next = neighbour(s.dx, s.dy))
            next->setFocus(Qt::TabFocusReason);
        return;
    }
    QPushButton::keyPressEvent(event);
}

// The nearest footswitch of the same page whose centre lies more in the
// direction (dx, dy) than across it.
FootswitchButton *FootswitchButton::neighbour(int dx, int dy) const
{
    FootswitchButton *best = nullptr;
    int bestDistance = 0;
    const QPoint from = geometry().center();
    for (FootswitchButton *other : parentWidget()->findChildren<FootswitchButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QPoint d = other->geometry().center() - from;
        const int along = d.x() * dx + d.y() * dy, across = std::abs(d.x() * dy) + std::abs(d.y() * dx);
        if (other == this || along <= 0 || across > along)
            continue;
        const int distance = along + 2 * across;
        if (!best || distance < bestDistance) {
            best = other;
            bestDistance = distance;
        }
    }
    return best;
}

void FootswitchButton::on_drag_start(QMouseEvent *event)
{
    m_dragging = true;
    m_movedFar = false;
    m_grab = event->position().toPoint();
    m_pressedAt = event->globalPosition().toPoint();
    // Drawn above the labels and the other buttons while it moves.
    raise();
    event->accept();
}

void FootswitchButton::on_drag_motion(QMouseEvent *event)
{
    move(pos() - m_grab + event->position().toPoint());
    const QPoint global = event->globalPosition().toPoint();
    if ((global - m_pressedAt).manhattanLength() >= QApplication::startDragDistance())
        m_movedFar = true;
    event->accept();
    emit dragMoved(m_entry, global);
}

} // namespace bq
