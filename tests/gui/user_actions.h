#pragma once
// What a user does to the window's widgets, as input events.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace bq::test {

// Opens the list and clicks the entry with that text.
inline bool choose(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    if (index < 0)
        return false;
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    if (!QTest::qWaitForWindowExposed(view->window()))
        return false;
    const QRect item = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    return !view->isVisible() && combo->currentIndex() == index;
}

// Replaces the whole text of an entry or number field by typing.
inline void retype(QWidget *field, const QString &text)
{
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

inline void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// A press, one motion with the button held and a release, as a real drag
// delivers them; the widget's top left corner is to end up at `topLeft`.
inline void drag(QWidget *widget, Qt::MouseButton button, QPoint topLeft, Qt::KeyboardModifiers modifiers = {})
{
    const QPoint grab(10, 10);
    const QPoint end = topLeft - widget->pos() + grab;
    const auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(local), QPointF(widget->mapToGlobal(local)), b, held, modifiers);
        QApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, grab, button, button);
    send(QEvent::MouseMove, end, Qt::NoButton, button);
    send(QEvent::MouseButtonRelease, end, button, Qt::NoButton);
}

// The colour in the middle of a widget as drawn.
inline QColor drawnColour(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.rect().center());
}

// Runs `open`, which opens a modal dialog of type D, and `user` on that
// dialog while it is open; closes it afterwards if `user` left it open (a
// failed check inside `user` does). True when the dialog came.
template <typename D> bool onModal(const std::function<void()> &open, const std::function<void(D *)> &user)
{
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        if (!dialog || seen)
            return;
        seen = true;
        poll.stop();
        user(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    poll.start(20);
    open();
    return seen;
}

} // namespace bq::test
