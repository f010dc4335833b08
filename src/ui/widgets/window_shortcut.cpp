/*
 * Creates a shortcut owned by the window, so it lives no longer than that.
 */
#include "widgets/window_shortcut.h"

#include <QWidget>

namespace bq {

QShortcut *windowShortcut(QWidget &window, const QList<QKeySequence> &keys)
{
    auto *shortcut = new QShortcut(&window);
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WindowShortcut);
    return shortcut;
}

} // namespace bq
