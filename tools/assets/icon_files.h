// Icon containers Qt cannot write itself (GIF) or writes with one size only
// (ICO). Both are written here so the result does not hang on which image
// plugins a machine has.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace bq::art {

QByteArray pngBytes(const QImage &image);

// An ICO holding each image as a PNG payload (read by Windows Vista and
// later and by Qt's ico plugin). Sizes up to 256 x 256.
QByteArray icoBytes(const QList<QImage> &images);

// A single-frame GIF89a: colours reduced to at most 255 by median cut,
// pixels under half opacity become the transparent index.
QByteArray gifBytes(const QImage &image);

// The GIF's pixels as they will decode: the reduced colours, transparent
// pixels as 0. Lets a caller check what a reader gives back.
QImage gifPreview(const QImage &image);

} // namespace bq::art
