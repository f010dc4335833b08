/*
 * Loads pictures from the platform's asset folder, preferring an "@2x" twin on dense displays. A
 * visible label gets its picture at once; a hidden one gets an event filter that loads it at the
 * first show, so a picture that never appears is never read.
 */
#include "pictures.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>

namespace bq {

namespace {

QString doubleSizeName(const QString &name)
{
    QString twin = name;
    const qsizetype dot = twin.lastIndexOf(QLatin1Char('.'));
    return twin.insert(dot < 0 ? twin.size() : dot, QLatin1String("@2x"));
}

// Sets the label's picture at its first show, then goes.
class PictureOnShow : public QObject {
public:
    // The label is also the parent, so one that is never shown deletes this object with itself.
    PictureOnShow(QLabel *label, const Platform &platform, const QString &name)
        : QObject(label), m_path(platform.asset(name)), m_twin(platform.asset(doubleSizeName(name)))
    {
        label->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            static_cast<QLabel *>(watched)->setPixmap(load(m_path, m_twin));
            watched->removeEventFilter(this);
            // Deferred, because this object is still inside its own event handler.
            deleteLater();
        }
        return false;
    }

    static QPixmap load(const QString &path, const QString &twin)
    {
        QPixmap pixmap;
        if (qGuiApp && qGuiApp->devicePixelRatio() > 1.0 && pixmap.load(twin)) {
            // A 200 pixel wide twin now takes 100 logical pixels.
            pixmap.setDevicePixelRatio(2.0);
            return pixmap;
        }
        if (!pixmap.load(path))
            qWarning("Cannot read the picture %s", qPrintable(path));
        return pixmap;
    }

private:
    QString m_path;
    QString m_twin;
};

} // namespace

QPixmap picture(const Platform &platform, const QString &name)
{
    return PictureOnShow::load(platform.asset(name), platform.asset(doubleSizeName(name)));
}

void showPicture(QLabel *label, const Platform &platform, const QString &name)
{
    if (label->isVisible())
        label->setPixmap(picture(platform, name));
    else
        new PictureOnShow(label, platform, name);
}

} // namespace bq
