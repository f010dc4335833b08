#pragma once
// A footswitch button: the left button clicks it, the drag button (the right
// one) moves it around its page until the release, which reports the drop.
// A press of the drag button that never moves beyond the drag distance is a
// click of that button: it asks for the button's menu. From the keyboard,
// Space or Return clicks it and the arrow keys move to the neighbouring
// footswitch in that direction.
#include <QPushButton>

namespace bq {

class FootswitchButton : public QPushButton {
    Q_OBJECT
public:
    FootswitchButton(int entry, Qt::MouseButton dragButton, QWidget *parent);

    int entry() const { return m_entry; }
    Qt::MouseButton dragButton() const { return m_dragButton; }
    QPoint grabPoint() const { return m_grab; }
    // Another widget carries the drag on (to another page): this button
    // forgets it, so no drop of its own follows.
    void endDrag() { m_dragging = false; }

signals:
    // The drag button was released; the button still lies where it was dropped.
    void dropped(int entry, Qt::KeyboardModifiers modifiers);
    // The pointer moved during a drag (global position).
    void dragMoved(int entry, QPoint globalPosition);
    // A click of the drag button, or the menu key: the button's menu.
    void menuRequested(int entry, QPoint globalPosition);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void on_drag_start(QMouseEvent *event);
    void on_drag_motion(QMouseEvent *event);
    FootswitchButton *neighbour(int dx, int dy) const;

    const int m_entry;
    const Qt::MouseButton m_dragButton;
    bool m_dragging = false;
    bool m_movedFar = false; // beyond the drag distance since the press
    QPoint m_grab;           // pointer position inside the button when the drag began
    QPoint m_pressedAt;      // global position of the press
};

} // namespace bq
