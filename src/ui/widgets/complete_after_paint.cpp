#include "widgets/complete_after_paint.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace bq {

namespace {

// Events by which the user (or the window system on the user's behalf) may
// reach a part that is not built yet: it is built before they are delivered.
bool needsWholeWindow(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::Close:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

class CompleteAfterPaint : public QObject {
public:
    CompleteAfterPaint(QWidget &window, std::function<void()> completion)
        : QObject(&window), w(window), completion(std::move(completion))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (needsWholeWindow(event->type())) {
            complete();
        } else if (event->type() == QEvent::Paint && !painted && watched->isWidgetType()
                   && static_cast<QWidget *>(watched)->window() == &w) {
            painted = true;
            // After this paint has reached the screen.
            QTimer::singleShot(0, this, &CompleteAfterPaint::complete);
        }
        return false;
    }

private:
    void complete()
    {
        qApp->removeEventFilter(this);
        completion();
        deleteLater();
    }

    QWidget &w;
    std::function<void()> completion;
    bool painted = false;
};

} // namespace

void completeAfterFirstPaint(QWidget &window, std::function<void()> complete)
{
    new CompleteAfterPaint(window, std::move(complete));
}

} // namespace bq
