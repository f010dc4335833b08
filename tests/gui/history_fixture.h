#pragma once
// What the window shows, as one comparable list, and the keys a user presses
// for undo and redo.
#include "main_window.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

namespace bq::test {

// Every entry, list, number field, check and radio button, and the name and
// LCD labels of the footswitches: if any of them shows something else, the
// lists differ.
// With `panel` false, the normal-press panel (which shows the selected
// button) is left out.
inline QStringList screen(QWidget *window, bool panel = true)
{
    QStringList shown;
    QWidget *np = window->findChild<QWidget *>(QStringLiteral("frame_normal_press"));
    const auto add = [&](QWidget *w, const QString &value) {
        if (panel || !np || !np->isAncestorOf(w))
            shown << w->objectName() + QLatin1Char('=') + value;
    };
    for (QLineEdit *e : window->findChildren<QLineEdit *>())
        if (!qobject_cast<QAbstractSpinBox *>(e->parentWidget()) && !qobject_cast<QComboBox *>(e->parentWidget()))
            add(e, e->text());
    for (QComboBox *c : window->findChildren<QComboBox *>())
        add(c, c->currentText());
    for (QAbstractSpinBox *s : window->findChildren<QAbstractSpinBox *>())
        add(s, s->text());
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->isCheckable())
            add(b, b->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
    for (QLabel *l : window->findChildren<QLabel *>())
        if (l->objectName().startsWith(QLatin1String("label_knop_name")) ||
            l->objectName().startsWith(QLatin1String("label_lcd")) || l->objectName() == QLatin1String("label_ia_np"))
            add(l, l->text() + QLatin1Char('|') + l->palette().color(QPalette::WindowText).name());
    shown.sort(); // raising a widget reorders its parent's children
    return shown;
}

inline QWidget *keyTarget(QWidget *window)
{
    QWidget *focus = QApplication::focusWidget();
    return focus && focus->window() == window ? focus : window;
}
inline void pressUndo(QWidget *window) { QTest::keyClick(keyTarget(window), Qt::Key_Z, Qt::ControlModifier); }
inline void pressRedo(QWidget *window)
{
    QTest::keyClick(keyTarget(window), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}
inline void pressRedoY(QWidget *window) { QTest::keyClick(keyTarget(window), Qt::Key_Y, Qt::ControlModifier); }

// The title as the window system shows it.
inline QString shownTitle(QWidget *window) { return window->windowHandle()->title(); }

} // namespace bq::test
