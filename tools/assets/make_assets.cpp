// Draws every picture the editor reads from its bin/ folder.
// Usage: make_assets <output folder> [<icon theme folder>]
#include "artwork.h"
#include "icon_files.h"
#include "paint_kit.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QImageReader>
#include <QSaveFile>
#include <cstdio>
#include <algorithm>
#include <functional>

using namespace bq::art;

namespace {

struct Picture {
    const char *file;
    std::function<QImage()> draw;
};

const Picture kPictures[] = {
    {"titel.png", titleArtwork},
    {"logo.png", logo},
    {"button.png", footswitch},
    {"tavik.png", device},
    {"rc345x440.png", [] { return blackPanel({345, 440}); }},
    {"rc370x450.png", [] { return greyPanel({370, 450}); }},
    {"rc280x450.png", [] { return greyPanel({280, 450}); }},
    {"rc280x260.png", [] { return greyPanel({280, 260}); }},
    {"rc280x130.png", [] { return greyPanel({280, 130}); }},
    {"rc280x80.png", [] { return greyPanel({280, 80}); }},
    {"pijl.png", swapArrow},
};

// A picture of at most 256 colours (the plain panels) is stored with a
// palette: exactly the same pixels, a quarter of the memory once the editor
// has read it. Any other stays RGB.
QImage compact(const QImage &rgb)
{
    QSet<QRgb> colours;
    for (int y = 0; y < rgb.height() && colours.size() <= 256; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width() && colours.size() <= 256; ++x)
            colours.insert(line[x]);
    }
    if (colours.size() > 256)
        return rgb;
    QList<QRgb> table(colours.begin(), colours.end());
    std::sort(table.begin(), table.end());
    QHash<QRgb, uchar> index;
    for (int i = 0; i < table.size(); ++i)
        index.insert(table[i], uchar(i));
    QImage indexed(rgb.size(), QImage::Format_Indexed8);
    indexed.setColorTable(table);
    indexed.setDevicePixelRatio(rgb.devicePixelRatio());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *to = indexed.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            to[x] = index.value(from[x]);
    }
    return indexed;
}

// Window icon sizes Windows picks from: title bar, task bar, alt-tab, large views.
constexpr int kIcoSizes[] = {16, 24, 32, 48, 64, 256};
constexpr int kGifSize = 64;

bool writeFile(const QDir &dir, const QString &name, const QByteArray &bytes)
{
    QSaveFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "make_assets: cannot write %s: %s\n", qPrintable(file.fileName()), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

// The hand-made containers are read back with Qt's own readers, so a
// broken encoder shows here rather than as a missing window icon.
bool readsBackAs(const QByteArray &bytes, const char *format, const QList<QImage> &expected)
{
    if (!QImageReader::supportedImageFormats().contains(format)) {
        std::fprintf(stderr, "make_assets: no %s reader in this Qt; %s file written unchecked\n", format, format);
        return true;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, format);
    for (int i = 0; i < expected.size(); ++i) {
        const QImage got = i == 0 || reader.jumpToImage(i) ? reader.read() : QImage();
        if (got.isNull()) {
            std::fprintf(stderr, "make_assets: the %s reader refused image %d: %s\n", format, i, qPrintable(reader.errorString()));
            return false;
        }
        if (got.convertToFormat(QImage::Format_ARGB32) != expected[i].convertToFormat(QImage::Format_ARGB32)) {
            std::fprintf(stderr, "make_assets: image %d of the %s file is not the picture drawn\n", i, format);
            return false;
        }
    }
    return true;
}

bool writeIcons(const QDir &dir)
{
    QList<QImage> sizes;
    for (int size : kIcoSizes)
        sizes.append(windowIcon(size));
    const QByteArray ico = icoBytes(sizes);
    const QImage gifSource = windowIcon(kGifSize);
    const QByteArray gif = gifBytes(gifSource);
    if (!readsBackAs(ico, "ico", sizes) || !readsBackAs(gif, "gif", {gifPreview(gifSource)}))
        return false;
    return writeFile(dir, QStringLiteral("logo.ico"), ico) && writeFile(dir, QStringLiteral("logo.gif"), gif);
}

// The application-menu icon in the sizes of the hicolor theme, laid out as
// the theme folder is: <size>x<size>/apps/brisko-quarnel.png.
constexpr int kThemeSizes[] = {16, 24, 32, 48, 64, 128, 256};

bool writeThemeIcons(const QDir &themeDir)
{
    bool ok = true;
    for (int size : kThemeSizes) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        ok = themeDir.mkpath(folder)
            && writeFile(QDir(themeDir.filePath(folder)), QStringLiteral("brisko-quarnel.png"), pngBytes(windowIcon(size)))
            && ok;
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // Drawing needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && args.size() != 3) {
        std::fprintf(stderr, "usage: make_assets <output folder> [<icon theme folder>]\n");
        return 2;
    }
    QDir dir(args[1]);
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "make_assets: cannot create %s\n", qPrintable(args[1]));
        return 1;
    }
    bool ok = true;
    // Every picture is opaque: storing no alpha keeps the files small. Each
    // comes twice: at the widget's size, and as name@2x.png at double size
    // for high-density screens.
    for (int scale : {1, 2}) {
        setDrawingScale(scale);
        for (const Picture &picture : kPictures) {
            const QImage image = compact(picture.draw().convertToFormat(QImage::Format_RGB32));
            QString name = QString::fromLatin1(picture.file);
            if (scale > 1)
                name.replace(QLatin1String(".png"), QStringLiteral("@%1x.png").arg(scale));
            ok = writeFile(dir, name, pngBytes(image)) && ok;
        }
    }
    setDrawingScale(1);
    ok = writeIcons(dir) && ok;
    if (args.size() == 3)
        ok = writeThemeIcons(QDir(args[2])) && ok;
    return ok ? 0 : 1;
}
