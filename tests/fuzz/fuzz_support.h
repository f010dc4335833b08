#pragma once
// What the fuzz targets share: a failed property aborts with its reason,
// scratch files live in memory where the system offers it, and settings that
// a reader accepted must survive a save and a load.
#include "mapping/settings_map.h"
#include "image_fixture.h"
#include "stored_settings.h"
#include "transfer/file_transfer.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace bq::fuzz {

inline void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz: %s\n", what);
        std::abort();
    }
}

inline QString scratchPath(const char *name)
{
    const QString dir = QFileInfo(QStringLiteral("/dev/shm")).isDir() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return QStringLiteral("%1/bq_fuzz_%2_%3").arg(dir).arg(getpid()).arg(QLatin1String(name));
}

// The template image and its settings, read once.
struct Template {
    HexImage image = fixture::templateImage();
    Model model;
    Template() { require(loaddata(image, model).decoded, "the template does not decode"); }
};
inline const Template &templateOnce()
{
    static const Template t;
    return t;
}

// Saves `model` onto a copy of `base` as "save to computer" and `import` do,
// and loads the file back: every record is valid Intel HEX, every byte the
// map does not name is the base's, and the settings read back are what the
// image can hold of the model.
inline void requireSavedAndLoaded(const HexImage &base, const Model &model)
{
    static const std::set<std::pair<int, int>> named = fixture::namedBytes();
    static const QString out = scratchPath("saved.hex");
    HexImage image = base;
    require(encodeForSave(image, model).ok, "the model does not go into the image");
    require(writeToFile(out, image).ok, "saving failed");
    const std::vector<std::string> saved = fixture::splitLines(fixture::readFile(out));
    require(saved.size() == base.newLines.size(), "the saved file has another number of records");
    for (size_t r = 0; r < saved.size(); ++r) {
        const std::string line = fixture::bare(saved[r]);
        require(fixture::recordProblem(line).empty(), "a saved record is not valid Intel HEX");
        const std::string was = fixture::bare(base.newLines[r]);
        require(line.size() == was.size(), "a saved record changed length");
        for (size_t pos = 9; pos + 2 < line.size(); pos += 2)
            if (!named.count({int(r), int(pos - 9) / 2}))
                require(line.compare(pos, 2, was, pos, 2) == 0, "a byte the map does not name changed");
    }
    HexImage loadedImage = base;
    Model loaded = model;
    const DecodeResult result = loadImageFile(out, loadedImage, loaded);
    require(result.decoded && result.messages.empty(), "the saved file does not load cleanly");
    require(loaded.sameSettings(fixture::storedSettings(model)), "the saved file loads into other settings");
}

} // namespace bq::fuzz
