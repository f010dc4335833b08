// Decode, encode and write of the template image.
#include "bench_clock.h"
#include "mapping/settings_map.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace bq;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString templ = QStringLiteral(BQ_SOURCE_DIR "/bin/default.hex");
    HexImage image;
    Model model;
    // image and model stay as decoded here for the runs below; the encode runs start from this
    // model.
    if (!loadImageFile(templ, image, model).decoded) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(templ));
        return 1;
    }
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.hex"));
    const int runs = 2000;
    // A new Model each run keeps one decode from starting on another's result.
    const double decode = bench::medianMicros(runs, [&] { Model m; loaddata(image, m); });
    // The copy is made inside the timed call, so its cost is part of the encode figure, and image
    // is left as loaded for the write runs.
    const double encode = bench::medianMicros(runs, [&] { HexImage copy = image; updatedata(copy, model); });
    const double write = bench::medianMicros(200, [&] { image.write_hex_with_checksums(out); });
    const double load = bench::medianMicros(200, [&] { HexImage i; Model m; loadImageFile(templ, i, m); });
    // The floor for a load: only reading the file's bytes.
    const double rawRead = bench::medianMicros(200, [&] {
        QFile f(templ);
        f.open(QIODevice::ReadOnly);
        // The volatile store counts as a use of the size, so the optimiser may not discard it as
        // an unused result.
        volatile qsizetype size = f.readAll().size();
        (void)size;
    });
    std::printf("core  decode template           %8.1f us\n", decode);
    std::printf("core  encode template           %8.1f us\n", encode);
    std::printf("core  write template (QSaveFile)%8.1f us\n", write);
    std::printf("core  read+check+decode file    %8.1f us (%.1f x reading the bytes alone, %.1f us)\n", load,
                load / rawRead, rawRead);
    return 0;
}
