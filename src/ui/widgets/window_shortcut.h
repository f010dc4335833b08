#pragma once
// Keys that work wherever the focus is in the window.
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QShortcut>

class QWidget;

namespace bq {

// A shortcut on `window` for `keys`, active while the window is.
QShortcut *windowShortcut(QWidget &window, const QList<QKeySequence> &keys);

// The same, running `action` on `receiver` when one of the keys is pressed.
template <typename Receiver, typename Action>
QShortcut *onWindowKey(QWidget &window, const QList<QKeySequence> &keys, const Receiver *receiver, Action action)
{
    QShortcut *shortcut = windowShortcut(window, keys);
    QObject::connect(shortcut, &QShortcut::activated, receiver, action);
    return shortcut;
}

} // namespace bq
