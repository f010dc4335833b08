/*
 * Encodes images as PNG in memory and packs several of them into one ICO, growing the directory
 * and the payloads side by side and joining them at the end.
 */
#include "icon_files.h"

#include "little_endian.h"

#include <QBuffer>

namespace bq::art {

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray icoBytes(const QList<QImage> &images)
{
    constexpr int kDirSize = 6, kEntrySize = 16;
    QByteArray head, body;
    put16(head, 0);              // reserved
    put16(head, 1);              // type: icon
    put16(head, int(images.size()));
    // Payloads start after the whole directory: six images give 6 + 16 * 6 = 102. Each entry must
    // record the offset before its own PNG size is added.
    quint32 offset = quint32(kDirSize + kEntrySize * images.size());
    for (const QImage &image : images) {
        const QByteArray png = pngBytes(image);
        head.append(char(image.width() & 0xFF));   // 256 is stored as 0
        head.append(char(image.height() & 0xFF));
        head.append(char(0));    // no palette
        head.append(char(0));    // reserved
        put16(head, 1);          // colour planes
        put16(head, 32);         // bits per pixel
        put32(head, quint32(png.size()));
        put32(head, offset);
        offset += quint32(png.size());
        body.append(png);
    }
    return head + body;
}

} // namespace bq::art
