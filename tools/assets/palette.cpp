/*
 * Reduces an image to a small palette and one index per pixel. toIndexed first has reducePalette
 * gather the opaque pixels into one Box and split boxes until the palette is full or no box holds
 * differing colours, then looks up each opaque pixel with nearest. Pixels that fail isOpaque take
 * no part in the palette and get the transparent index instead.
 */
#include "palette.h"

#include <QHash>
#include <algorithm>
#include <climits>

namespace bq::art {

namespace {

constexpr int kMaxColours = 255;

bool isOpaque(QRgb px)
{
    return qAlpha(px) >= 128;
}

int channel(QRgb c, int which)
{
    return which == 0 ? qRed(c) : which == 1 ? qGreen(c) : qBlue(c);
}

struct Box {
    std::vector<QRgb> pixels;
    int widestChannel = 0;
    int range = 0;

    // Needs at least one pixel, as both iterators are dereferenced. Starting range at -1 lets red
    // win even when all channels are flat, and equal ranges go to the earlier channel.
    void measure()
    {
        range = -1;
        for (int ch = 0; ch < 3; ++ch) {
            const auto [lo, hi] = std::minmax_element(pixels.begin(), pixels.end(), [ch](QRgb a, QRgb b) {
                return channel(a, ch) < channel(b, ch);
            });
            const int r = channel(*hi, ch) - channel(*lo, ch);
            if (r > range) {
                range = r;
                widestChannel = ch;
            }
        }
    }

    QRgb mean() const
    {
        qint64 sum[3] = {0, 0, 0};
        for (QRgb c : pixels)
            for (int ch = 0; ch < 3; ++ch)
                sum[ch] += channel(c, ch);
        const qint64 n = qint64(pixels.size());
        // Adding n / 2 rounds to the nearest value: a sum of 5 over 2 pixels gives 3, not 2.
        return qRgb(int((sum[0] + n / 2) / n), int((sum[1] + n / 2) / n), int((sum[2] + n / 2) / n));
    }
};

// Median cut over the opaque pixels, each pixel counted as often as it occurs,
// so large flat areas keep their exact colour.
QList<QRgb> reducePalette(const QImage &image)
{
    Box all;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QRgb px = image.pixel(x, y); isOpaque(px))
                all.pixels.push_back(px | 0xFF000000u);
    // With no opaque pixel there is nothing to measure, so a single black entry stands in.
    if (all.pixels.empty())
        return {qRgb(0, 0, 0)};
    all.measure();
    std::vector<Box> boxes{all};
    while (int(boxes.size()) < kMaxColours) {
        const auto widest = std::max_element(boxes.begin(), boxes.end(), [](const Box &a, const Box &b) {
            return a.range < b.range;
        });
        // Each box now holds one colour, so an image of up to 255 opaque colours keeps them
        // exactly.
        if (widest->range <= 0)
            break;
        Box &box = *widest;
        const int ch = box.widestChannel;
        std::sort(box.pixels.begin(), box.pixels.end(), [ch](QRgb a, QRgb b) { return channel(a, ch) < channel(b, ch); });
        // Split at the median, but never inside a run of one value.
        auto cut = box.pixels.begin() + box.pixels.size() / 2;
        // Both halves must be non-empty. Values 10, 20, 20, 20 cut before the first 20; for 10,
        // 10, 10, 20 the lower bound is the start of the box, so the cut moves past the run, to
        // the 20.
        const int at = channel(*cut, ch);
        cut = std::lower_bound(box.pixels.begin(), box.pixels.end(), at, [ch](QRgb a, int v) { return channel(a, ch) < v; });
        if (cut == box.pixels.begin())
            cut = std::upper_bound(box.pixels.begin(), box.pixels.end(), at, [ch](int v, QRgb a) { return v < channel(a, ch); });
        Box upper;
        upper.pixels.assign(cut, box.pixels.end());
        box.pixels.erase(cut, box.pixels.end());
        box.measure();
        upper.measure();
        // This may move the vector's storage, so box and widest must not be used afterwards.
        boxes.push_back(std::move(upper));
    }
    QList<QRgb> palette;
    for (const Box &box : boxes)
        palette.append(box.mean());
    return palette;
}

int nearest(const QList<QRgb> &palette, QRgb c)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < palette.size(); ++i) {
        const int dr = qRed(c) - qRed(palette[i]), dg = qGreen(c) - qGreen(palette[i]), db = qBlue(c) - qBlue(palette[i]);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

} // namespace

IndexedImage toIndexed(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    IndexedImage out;
    out.palette = reducePalette(image);
    // Repeated colours search the palette only once.
    QHash<QRgb, quint8> cache;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            if (!isOpaque(px)) {
                out.indices.push_back(kTransparentIndex);
                out.hasTransparency = true;
                continue;
            }
            auto it = cache.find(px);
            if (it == cache.end())
                it = cache.insert(px, quint8(nearest(out.palette, px)));
            out.indices.push_back(*it);
        }
    }
    // Padding comes after the lookups, so nearest can choose only colours taken from the image.
    out.palette.resize(256, qRgb(0, 0, 0));
    return out;
}

} // namespace bq::art
