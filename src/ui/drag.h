#pragma once
// A footswitch button: the left button clicks it, the drag button (the right
// one) moves it around its page until the release, which reports the drop.
#include <QPushButton>

namespace bq {

class FootswitchButton : public QPushButton {
    Q_OBJECT
public:
    FootswitchButton(int entry, Qt::MouseButton dragButton, QWidget *parent);

    int entry() const { return m_entry; }

signals:
    // The drag button was released; the button still lies where it was dropped.
    void dropped(int entry, Qt::KeyboardModifiers modifiers);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void on_drag_start(QMouseEvent *event);
    void on_drag_motion(QMouseEvent *event);

    const int m_entry;
    const Qt::MouseButton m_dragButton;
    bool m_dragging = false;
    QPoint m_grab; // pointer position inside the button when the drag began
};

} // namespace bq
