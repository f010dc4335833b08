// The editor's pictures, each drawn at the size its widget shows it.
#pragma once

#include <QImage>
#include <QSize>

namespace bq::art {

QImage titleArtwork();                  // 501 x 55 wordmark
QImage logo();                          // 80 x 80 monogram on black
QImage windowIcon(int size);            // the monogram on a tile, transparent corners
QImage footswitch();                    // 42 x 42 button face
QImage device();                        // 450 x 294 controller seen from above
QImage blackPanel(QSize size);          // behind black-background widgets
QImage greyPanel(QSize size);           // behind grey-background widgets
QImage swapArrow();                     // 50 x 30 left/right arrow

} // namespace bq::art
