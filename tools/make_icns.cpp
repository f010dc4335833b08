// Writes the macOS application icon from the project's own pictures:
//   make_icns OUT.icns PICTURE.png...
// An .icns file is a big-endian container: "icns" and the whole length,
// then entries of a four-letter type, the entry's length with its 8-byte
// header, and the data. ic07 to ic10 hold PNG data of 128, 256, 512 and
// 1024 pixels, which every macOS since 10.7 reads.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSaveFile>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cstdio>

namespace {

struct Entry {
    const char *type;
    int size;
};
constexpr Entry kEntries[] = {{"ic07", 128}, {"ic08", 256}, {"ic09", 512}, {"ic10", 1024}};

void appendBigEndian(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// The smallest picture at least `size` wide and high, else the largest:
// scaling down keeps the drawing sharp.
QImage bestFor(const QList<QImage> &pictures, int size)
{
    const auto side = [](const QImage &i) { return std::min(i.width(), i.height()); };
    QImage best = pictures.first();
    for (const QImage &p : pictures) {
        const bool bigEnough = side(p) >= size;
        const bool bestBigEnough = side(best) >= size;
        if ((bigEnough && (!bestBigEnough || side(p) < side(best))) || (!bestBigEnough && side(p) > side(best)))
            best = p;
    }
    return best;
}

// The picture on a transparent square of `size`, centred, aspect kept.
QByteArray squarePng(const QImage &picture, int size)
{
    QImage square(size, size, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    const QImage scaled = picture.convertToFormat(QImage::Format_ARGB32)
                              .scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < scaled.height(); ++y)
        for (int x = 0; x < scaled.width(); ++x)
            square.setPixel(x + (size - scaled.width()) / 2, y + (size - scaled.height()) / 2, scaled.pixel(x, y));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    square.save(&buffer, "PNG");
    return png;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_icns OUT.icns PICTURE.png...\n");
        return 2;
    }
    QList<QImage> pictures;
    for (int i = 2; i < argc; ++i) {
        const QImage picture(QString::fromLocal8Bit(argv[i]));
        if (picture.isNull()) {
            std::fprintf(stderr, "make_icns: cannot read %s\n", argv[i]);
            return 1;
        }
        pictures.append(picture);
    }
    QByteArray body;
    for (const Entry &entry : kEntries) {
        const QByteArray png = squarePng(bestFor(pictures, entry.size), entry.size);
        if (png.isEmpty()) {
            std::fprintf(stderr, "make_icns: cannot encode the %d-pixel picture\n", entry.size);
            return 1;
        }
        body.append(entry.type, 4);
        appendBigEndian(body, quint32(png.size() + 8));
        body.append(png);
    }
    QByteArray file("icns");
    appendBigEndian(file, quint32(body.size() + 8));
    file.append(body);
    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.commit()) {
        std::fprintf(stderr, "make_icns: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
