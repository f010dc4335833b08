#pragma once
// The pictures of the run-time folder as the widgets show them. Every
// picture has a name@2x.png twin at double size; on a high-density screen
// (QT_SCALE_FACTOR=2, a 4K laptop) the twin is shown at the same widget size,
// so the window stays sharp.
#include "platform/platform.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>

#include <future>

class QLabel;

namespace bq {

// The picture for this screen; a null pixmap when the file cannot be read
// (a warning on standard error names it).
QPixmap picture(const Platform &platform, const QString &name);

// The window icon from an icon file: every picture of an ICO up to 64 pixels
// (an ICO whose pictures are PNG, as ours are, is read without loading Qt's
// ICO plugin), or the picture of any other file QImageReader reads (a GIF
// gives its first frame). In two halves: the reading touches no widget or
// pixmap, so it may run on another thread while the window is built; the
// icon is made on the window's thread. On failure no images, and `problem`
// says why.
struct IconImages {
    QList<QImage> images;
    QString problem; // why there are none
};
IconImages readIconImages(const QString &path);
// The reading started on a second core.
std::future<IconImages> readIconImagesInBackground(const QString &path);
QIcon windowIcon(const IconImages &read);

// Starts reading a picture the window is about to ask for with picture(),
// on a second core while the rest of the window is built.
void readAhead(const Platform &platform, const QString &name);

// Shows the picture on the label from the moment the label is first shown:
// a picture on a tab nobody opens is never decoded.
void showPicture(QLabel *label, const Platform &platform, const QString &name);

} // namespace bq
