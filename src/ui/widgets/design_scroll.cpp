#include "widgets/design_scroll.h"

#include <QApplication>
#include <QScrollArea>
#include <QVBoxLayout>

namespace bq {

QWidget *hostDesignInScrollArea(QWidget &window, QSize design)
{
    auto *scroll = new QScrollArea(&window);
    scroll->setObjectName(QStringLiteral("design_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Not a stop of its own: Tab goes from control to control as before.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *canvas = new QWidget;
    canvas->setObjectName(QStringLiteral("design"));
    canvas->setFixedSize(design);
    scroll->setWidget(canvas);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    // Tab already scrolls to the next control; a click, a shortcut or a
    // mnemonic can give focus to one out of view too.
    QObject::connect(qApp, &QApplication::focusChanged, scroll, [scroll, canvas](QWidget *, QWidget *now) {
        if (now && canvas->isAncestorOf(now))
            scroll->ensureWidgetVisible(now, 8, 8);
    });
    return canvas;
}

} // namespace bq
