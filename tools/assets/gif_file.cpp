/*
 * Turns an image into the bytes of a GIF, or into the pixels those bytes stand for. gifBytes gets
 * palette and indices from toIndexed, writes the header and colour table, then sends the indices
 * through lzw, whose codes BitWriter packs into bytes for putSubBlocks to cut up. gifPreview
 * repeats the toIndexed step and maps indices straight back to colours, without the LZW stage.
 * Both encoder and preview rely on the same row-by-row pixel order.
 */
#include "icon_files.h"

#include "little_endian.h"
#include "palette.h"

#include <algorithm>
#include <vector>

namespace bq::art {

namespace {

class BitWriter
{
public:
    void put(int code, int width)
    {
        // Codes go in lowest bit first. Clear code 256 in 9 bits gives byte 0x00 and leaves a
        // single 1 bit; index 5 then makes 5 << 1 | 1 = 0x0B and leaves two bits.
        m_acc |= quint32(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_bytes.append(char(m_acc & 0xFF));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }

    QByteArray finish()
    {
        if (m_bits > 0)
            m_bytes.append(char(m_acc & 0xFF));
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_acc = 0;
    int m_bits = 0;
};

// GIF's variable-width LZW over 8-bit indices. The table starts over with a
// clear code when it is full, rather than encoding on with a frozen table.
QByteArray lzw(const std::vector<quint8> &indices)
{
    constexpr int kMinCodeSize = 8;
    constexpr int kClear = 1 << kMinCodeSize;
    constexpr int kEnd = kClear + 1;
    constexpr int kMaxCode = 4095;

    // Code 0 can mark a free slot because new strings are numbered from 258 up.
    std::vector<quint16> next(size_t(kMaxCode + 1) * 256, 0); // (prefix, index) -> code, 0 = none
    BitWriter out;
    int width = kMinCodeSize + 1;
    int lastCode = kEnd;
    const auto reset = [&] {
        std::fill(next.begin(), next.end(), 0);
        width = kMinCodeSize + 1;
        lastCode = kEnd;
    };

    // The image needs at least one pixel, since the first index seeds the prefix.
    Q_ASSERT(!indices.empty());
    out.put(kClear, width);
    int prefix = indices.front();
    for (size_t i = 1; i < indices.size(); ++i) {
        const int k = indices[i];
        quint16 &slot = next[size_t(prefix) * 256 + size_t(k)];
        if (slot != 0) {
            prefix = slot;
            continue;
        }
        out.put(prefix, width);
        slot = quint16(++lastCode);
        // A decoder's table runs one entry behind this one, so 9-bit codes last until entry 512 is
        // made here, when the decoder has just filled 511.
        if (lastCode >= (1 << width) && width < 12)
            ++width;
        if (lastCode == kMaxCode) {
            // The clear code must go out at the current 12 bits, before reset drops the width to
            // 9.
            out.put(kClear, width);
            reset();
        }
        prefix = k;
    }
    out.put(prefix, width);
    out.put(kEnd, width);
    return out.finish();
}

void putSubBlocks(QByteArray &out, const QByteArray &data)
{
    // A length byte holds at most 255: 600 bytes become blocks of 255, 255 and 90, and a zero
    // length ends the data.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const qsizetype n = std::min<qsizetype>(255, data.size() - at);
        out.append(char(n));
        out.append(data.mid(at, n));
    }
    out.append(char(0));
}

} // namespace

QByteArray gifBytes(const QImage &image)
{
    const IndexedImage indexed = toIndexed(image);
    QByteArray out("GIF89a");
    put16(out, image.width());
    put16(out, image.height());
    out.append(char(0xF7));      // global table of 256 entries, 8 bits a colour
    out.append(char(0));         // background index
    out.append(char(0));         // square pixels
    // The header promises 256 entries; toIndexed pads the palette to that size.
    for (QRgb c : indexed.palette) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    // Graphic control extension: only for the transparent index.
    out.append("\x21\xF9\x04", 3);
    out.append(char(indexed.hasTransparency ? 0x01 : 0x00));
    put16(out, 0);               // no delay
    out.append(char(kTransparentIndex));
    out.append(char(0));
    // Image descriptor: the whole canvas, no local table, not interlaced.
    out.append(char(0x2C));
    put16(out, 0);
    put16(out, 0);
    put16(out, image.width());
    put16(out, image.height());
    out.append(char(0));
    out.append(char(8));         // LZW minimum code size
    putSubBlocks(out, lzw(indexed.indices));
    out.append(char(0x3B));
    return out;
}

QImage gifPreview(const QImage &image)
{
    const IndexedImage indexed = toIndexed(image);
    QImage preview(image.size(), QImage::Format_ARGB32);
    size_t i = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x, ++i) {
            const quint8 index = indexed.indices[i];
            preview.setPixel(x, y, index == kTransparentIndex && indexed.hasTransparency ? 0u : indexed.palette[index]);
        }
    return preview;
}

} // namespace bq::art
