// Colour reduction for the GIF icon, which holds at most 256 colours.
#pragma once

#include <QImage>
#include <QList>
#include <vector>

namespace bq::art {

constexpr int kTransparentIndex = 255;

struct IndexedImage {
    QList<QRgb> palette;          // 256 entries, the last one kept for transparency
    std::vector<quint8> indices;  // row by row
    bool hasTransparency = false;
};

// Median cut to at most 255 colours; pixels under half opacity take
// kTransparentIndex.
IndexedImage toIndexed(const QImage &image);

} // namespace bq::art
