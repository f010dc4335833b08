#include "look/pictures.h"

#include <QBuffer>
#include <QEvent>
#include <QFile>
#include <QImageReader>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmapCache>

#include <functional>
#include <future>
#include <system_error>

namespace bq {

namespace {

QString doubleSizeName(const QString &name)
{
    QString twin = name;
    const qsizetype dot = twin.lastIndexOf(QLatin1Char('.'));
    return twin.insert(dot < 0 ? twin.size() : dot, QLatin1String("@2x"));
}

bool loadPng(const QString &path, qreal fileRatio, qreal screenRatio, QPixmap &pixmap);
QImage readPngFile(const QString &path);

QString cacheKey(const QString &path) { return QStringLiteral("bq:") + path; }

// Runs `work` on a thread of its own; where no thread can be started, when
// its result is first asked for.
template <typename Result> std::future<Result> onSecondCore(std::function<Result()> work)
{
    try {
        return std::async(std::launch::async, work);
    } catch (const std::system_error &) {
        return std::async(std::launch::deferred, std::move(work));
    }
}

// Pictures being decoded on a second core while the window is built, by
// path. Only the window's thread touches the table; a decode touches no
// widget, only its own file and image.
QHash<QString, std::shared_future<QImage>> &decoding()
{
    static QHash<QString, std::shared_future<QImage>> pending;
    return pending;
}

void decodeInBackground(const QString &path)
{
    // The first image reader of the process scans the image plugin folder.
    // On Windows that scan compiles a file-name pattern, and a pattern
    // compiled on a decoding thread while the window's thread compiled
    // another crashed inside Qt's pattern compiler (seen under Wine). Done
    // here once, on the window's thread, the decodes find it done.
    static const bool pluginsScanned = !QImageReader::supportedImageFormats().isEmpty();
    Q_UNUSED(pluginsScanned);
    QPixmap cached;
    if (decoding().contains(path) || QPixmapCache::find(cacheKey(path), &cached))
        return;
    decoding().insert(path, onSecondCore<QImage>([path] { return readPngFile(path); }).share());
}

// How many device pixels the window's pictures take per widget pixel.
qreal screenRatio() { return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0; }
bool screenIsDense() { return screenRatio() > 1.0; }

// Sets the label's picture at its first show, then goes.
class PictureOnShow : public QObject {
public:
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
            deleteLater();
        }
        return false;
    }

    static QPixmap load(const QString &path, const QString &twin)
    {
        const qreal ratio = screenRatio();
        QPixmap pixmap;
        if (ratio > 1.0 && loadPng(twin, 2.0, ratio, pixmap))
            return pixmap;
        if (!loadPng(path, 1.0, ratio, pixmap))
            qWarning("Cannot read the picture %s", qPrintable(path));
        return pixmap;
    }

private:
    QString m_path;
    QString m_twin;
};

// A picture drawn for one ratio, scaled once to the pixels it covers at
// another (a 125 % or 150 % screen). Left to the widgets, every paint would
// scale it again, and Qt 6.4 crashes on its pooled threads when it scales a
// palette picture smoothly: scaled here once, in full colour, a label or an
// icon draws it pixel for pixel.
QImage toScreenPixels(const QImage &image, qreal fileRatio, qreal screenRatio)
{
    const QSize widgetSize = (QSizeF(image.size()) / fileRatio).toSize();
    const QSize devicePixels = (QSizeF(widgetSize) * screenRatio).toSize();
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Our pictures are PNG files: read as PNG, not by trying every image plugin,
// which would load the GIF, ICO and JPEG plugins for nothing. Kept in the
// pixmap cache, so the six pages share one device picture.
QImage readPng(QIODevice *device)
{
    QImageReader reader(device, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage readPngFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? readPng(&file) : QImage();
}

// The picture at `path`, drawn for `fileRatio`, as the screen shows it at
// `screenRatio`.
bool loadPng(const QString &path, qreal fileRatio, qreal screenRatio, QPixmap &pixmap)
{
    const bool asDrawn = qFuzzyCompare(fileRatio, screenRatio);
    const QString key = asDrawn ? cacheKey(path) : cacheKey(path) + QLatin1Char('@') + QString::number(screenRatio);
    if (QPixmapCache::find(key, &pixmap))
        return true;
    const auto started = decoding().constFind(path);
    QImage image = started == decoding().cend() ? readPngFile(path) : started->get();
    decoding().remove(path);
    if (image.isNull())
        return false;
    if (asDrawn) {
        // A palette picture stays one byte a pixel; the same pixels reach the screen.
        const auto conversion = image.format() == QImage::Format_Indexed8 ? Qt::NoFormatConversion : Qt::AutoColor;
        pixmap = QPixmap::fromImage(std::move(image), conversion);
    } else {
        pixmap = QPixmap::fromImage(toScreenPixels(image, fileRatio, screenRatio));
    }
    pixmap.setDevicePixelRatio(asDrawn ? fileRatio : screenRatio);
    QPixmapCache::insert(key, pixmap);
    return true;
}

// The PNG pictures of an ICO file up to `largest` pixels wide, or none when
// the file is no ICO or stores them another way.
QList<QByteArray> pngsOfIco(const QByteArray &file, int largest)
{
    const auto *b = reinterpret_cast<const uchar *>(file.constData());
    const auto le16 = [b](qsizetype at) { return quint32(b[at] | b[at + 1] << 8); };
    const auto le32 = [b](qsizetype at) {
        return quint32(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | quint32(b[at + 3]) << 24);
    };
    // ICONDIR: reserved 0, type 1, count; then 16-byte entries.
    if (file.size() < 6 || le16(0) != 0 || le16(2) != 1)
        return {};
    const qsizetype count = le16(4);
    if (count == 0 || file.size() < 6 + 16 * count)
        return {};
    QList<QByteArray> pictures;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * i;
        const int width = b[entry] == 0 ? 256 : b[entry];
        const quint32 size = le32(entry + 8), offset = le32(entry + 12);
        if (offset > quint32(file.size()) || size > quint32(file.size()) - offset)
            return {};
        const QByteArray picture = file.mid(offset, size);
        if (!picture.startsWith("\x89PNG\r\n\x1a\n"))
            return {};
        if (width <= largest || pictures.isEmpty())
            pictures.append(picture);
    }
    return pictures;
}

} // namespace

IconImages readIconImages(const QString &path)
{
    // Up to 64 pixels: sharp in a title bar and a task switcher at double
    // scale, without handing the X server the 256-pixel picture.
    constexpr int largest = 64;
    IconImages read;
    if (path.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            for (QByteArray png : pngsOfIco(file.read(1 << 20), largest)) {
                QBuffer buffer(&png);
                const QImage image = buffer.open(QIODevice::ReadOnly) ? readPng(&buffer) : QImage();
                if (!image.isNull())
                    read.images.append(image);
            }
            if (!read.images.isEmpty())
                return read;
        }
    }
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        read.problem = reader.errorString();
    else
        read.images.append(image);
    return read;
}

std::future<IconImages> readIconImagesInBackground(const QString &path)
{
    return onSecondCore<IconImages>([path] { return readIconImages(path); });
}

QIcon windowIcon(const IconImages &read)
{
    QIcon icon;
    for (const QImage &image : read.images)
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

QPixmap picture(const Platform &platform, const QString &name)
{
    return PictureOnShow::load(platform.asset(name), platform.asset(doubleSizeName(name)));
}

void readAhead(const Platform &platform, const QString &name)
{
    decodeInBackground(platform.asset(screenIsDense() ? doubleSizeName(name) : name));
}

void showPicture(QLabel *label, const Platform &platform, const QString &name)
{
    if (label->isVisible()) {
        label->setPixmap(picture(platform, name));
        return;
    }
    // A picture the window will show at once is started now, so it is ready
    // by the time the window shows; one on a tab nobody opens is never decoded.
    if (!label->window()->isVisible() && label->isVisibleTo(label->window()))
        readAhead(platform, name);
    new PictureOnShow(label, platform, name);
}

} // namespace bq
