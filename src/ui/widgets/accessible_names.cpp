#include "widgets/accessible_names.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabBar>

#include <limits>

namespace bq {

namespace {

bool takesInput(const QWidget *w)
{
    if (qobject_cast<const QLineEdit *>(w))
        return !qobject_cast<const QAbstractSpinBox *>(w->parentWidget());
    // A list's viewport and a combo box's popup are named by what holds them.
    if (w->window()->windowType() == Qt::Popup)
        return false;
    return qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QAbstractItemView *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w);
}

// What a screen reader is given as the name: the name set, else what Qt
// finds (a button's text, a form label's buddy).
QString spokenName(QWidget *w)
{
    if (QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w))
        return a->text(QAccessible::Name);
    return w->accessibleName();
}

// Names every window (dialogs and message boxes too) as it first shows.
class NameOnShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            nameFromCaptions(static_cast<QWidget *>(watched));
        return false;
    }
};

// The nearest caption on `w`'s line to its left, and the nearest caption
// standing over it, among its siblings.
QString captionsOf(const QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    if (!parent)
        return {};
    const QRect at = w->geometry();
    const QLabel *left = nullptr, *above = nullptr;
    int leftGap = std::numeric_limits<int>::max(), aboveGap = 40;
    for (const QLabel *label : parent->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (spokenText(label->text()).isEmpty() || label->isHidden())
            continue;
        const QRect l = label->geometry();
        const bool sameLine = l.top() <= at.center().y() && at.center().y() <= l.bottom();
        if (sameLine && l.left() < at.left() && at.left() - l.left() < leftGap) {
            leftGap = at.left() - l.left();
            left = label;
        }
        const bool overIt = l.bottom() <= at.top() + 3 && l.left() < at.right() && at.left() < l.right();
        if (overIt && at.top() - l.bottom() < aboveGap) {
            aboveGap = at.top() - l.bottom();
            above = label;
        }
    }
    QStringList parts;
    for (const QLabel *l : {left, above}) {
        if (l && !parts.contains(spokenText(l->text())))
            parts << spokenText(l->text());
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

QString spokenText(const QString &text)
{
    QString s = text;
    s.remove(QRegularExpression(QStringLiteral("&(?=[^&\\s])")));
    return s.simplified();
}

void nameFromCaptions(QWidget *root)
{
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (auto *bar = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < bar->count(); ++i) {
                if (bar->accessibleTabName(i).isEmpty())
                    bar->setAccessibleTabName(i, spokenText(bar->tabText(i)));
            }
            continue;
        }
        // A shown text with line breaks or padding is spoken without them.
        // (A text the program changes later is named where it changes.)
        if (auto *label = qobject_cast<QLabel *>(w); label && label->accessibleName().isEmpty()) {
            if (spokenText(label->text()) != label->text().trimmed())
                label->setAccessibleName(spokenText(label->text()));
            continue;
        }
        if (const auto *button = qobject_cast<const QAbstractButton *>(w);
            button && !button->text().isEmpty() && w->accessibleName().isEmpty()) {
            if (spokenText(button->text()) != button->text())
                w->setAccessibleName(spokenText(button->text()));
            continue;
        }
        if (!takesInput(w) || !spokenName(w).isEmpty())
            continue;
        // The text field of an editable combo box is spoken as the box.
        if (auto *box = qobject_cast<QComboBox *>(w->parentWidget()); box && box->lineEdit() == w) {
            w->setAccessibleName(spokenName(box));
            continue;
        }
        const QString name = captionsOf(w);
        if (!name.isEmpty())
            w->setAccessibleName(name);
    }
}

// A top-level plain QWidget is by default a "client" area, which a screen
// reader does not take for a window: such a window (the editor's) is heard
// as one. Dialogs and menus keep Qt's own roles.
QAccessibleInterface *windowRole(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType() || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (!widget->isWindow() || object->metaObject()->superClass() != &QWidget::staticMetaObject)
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

void nameWindowsAsTheyShow()
{
    static bool installed = false;
    if (!installed) {
        qApp->installEventFilter(new NameOnShow(qApp));
        QAccessible::installFactory(windowRole);
    }
    installed = true;
}

void placeInView(QWidget *widget, bool shown, int shownX, int hiddenX)
{
    widget->move(shown ? shownX : hiddenX, widget->y());
    widget->setVisible(shown);
}

} // namespace bq
