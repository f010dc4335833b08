/*
 * Turns a menu key press into a keyboard context menu event for the focused control. One filter
 * object sits on the whole application, checks that the focus lies in its window, and sends the
 * event itself; it is a child of the window and goes away with it.
 */
#include "widgets/menu_keys.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QTabBar>

namespace bq {

namespace {

bool isMenuKey(const QKeyEvent *key)
{
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
           (key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
}

// Where a right click on `w` would have asked for the menu the key asks for.
QPoint menuPoint(const QWidget *w)
{
    if (const auto *bar = qobject_cast<const QTabBar *>(w); bar && bar->currentIndex() >= 0)
        return bar->tabRect(bar->currentIndex()).center();
    return w->rect().center();
}

class MenuKeyFilter : public QObject {
public:
    explicit MenuKeyFilter(QWidget &window) : QObject(&window), window(window) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !isMenuKey(static_cast<QKeyEvent *>(event)))
            return false;
        QWidget *focus = QApplication::focusWidget();
        // The same key press can pass through this filter for several receivers; acting only for
        // the focused widget opens one menu per press.
        if (!focus || watched != focus || (focus != &window && !window.isAncestorOf(focus)))
            return false;
        const QPoint at = menuPoint(focus);
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at));
        QApplication::sendEvent(focus, &menu);
        return true;
    }

private:
    QWidget &window;
};

} // namespace

void installMenuKeys(QWidget &window) { qApp->installEventFilter(new MenuKeyFilter(window)); }

} // namespace bq
