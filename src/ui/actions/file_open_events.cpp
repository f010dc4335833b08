#include "actions/file_open_events.h"

#include <QApplication>
#include <QFileOpenEvent>

#include <utility>

namespace bq {

FileOpenEvents::FileOpenEvents(Open atStart, Open whileRunning, QObject *parent)
    : QObject(parent), atStart(std::move(atStart)), whileRunning(std::move(whileRunning))
{
    retry.setSingleShot(true);
    retry.setInterval(200);
    connect(&retry, &QTimer::timeout, this, &FileOpenEvents::openHeld);
    qApp->installEventFilter(this);
}

void FileOpenEvents::startUpShown()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            openHeld();
            running = true;
        },
        Qt::QueuedConnection);
}

bool FileOpenEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FileOpen)
        return QObject::eventFilter(watched, event);
    const QString path = static_cast<QFileOpenEvent *>(event)->file();
    if (path.isEmpty())
        return false;
    held = path;
    // Opened outside the system's delivery: the guard's question and the
    // load's box may run an event loop of their own, which must not nest in
    // the call that hands the file over.
    if (running)
        QMetaObject::invokeMethod(this, &FileOpenEvents::openHeld, Qt::QueuedConnection);
    return true;
}

void FileOpenEvents::openHeld()
{
    if (held.isEmpty())
        return;
    // A load under an open box or a running transfer would change the
    // settings behind it.
    if (QApplication::activeModalWidget()) {
        retry.start();
        return;
    }
    const QString path = std::exchange(held, QString());
    (running ? whileRunning : atStart)(path);
}

} // namespace bq
