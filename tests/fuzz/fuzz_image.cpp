// libFuzzer target: any bytes as an image file the user loads.
//
// A refused file leaves image and model as they were. An accepted one, saved
// without edits, is well-formed Intel HEX, carries every byte the map does not
// name as it was, and loads back into the same settings.
#include "fuzz_support.h"

#include <cstdint>
#include <cstring>

using namespace bq;
using fuzz::require;
using fuzz::scratchPath;

namespace {

// The state before a load. Inputs work on copies of image and model, so a refusal can be compared
// with the originals.
struct Start {
    HexImage image;
    Model model;
    // Pairs of record and data byte, both counted from 0, that a save may rewrite.
    std::set<std::pair<int, int>> named = fixture::namedBytes();
    QString in = scratchPath("in.hex");
    QString out = scratchPath("out.hex");
    Start()
    {
        // A state that a refusal could not produce by resetting anything.
        image = fixture::blankImage();
        fixture::setBytes(image, 0, 24, "STRT");
        fixture::setByte(image, 78, 12, 6);
        fixture::setByte(image, 39, 22, 17);
        fixture::setByte(image, 40, 22, 99);
        loaddata(image, model);
        // Set on the model alone, after the load; checkRefusal compares it separately from the
        // settings.
        model.knop = 5;
    }
};

// Built on the first call and const from then on, so one input cannot alter the starting point of
// the next.
const Start &start()
{
    static const Start s;
    return s;
}

void writeInput(const QString &path, const uint8_t *data, size_t size)
{
    // Opening with "wb" empties the file, so a short input keeps no tail of a longer one before
    // it.
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "wb");
    require(f != nullptr, "cannot write the input file");
    // An empty input skips fwrite, as data may then be null, but still leaves an empty file to
    // load.
    require(size == 0 || std::fwrite(data, 1, size, f) == size, "cannot write the input file");
    std::fclose(f);
}

void checkRefusal(const DecodeResult &result, const HexImage &image, const Model &model)
{
    const Start &s = start();
    require(!result.messages.empty(), "a refusal without a message");
    require(image.newLines == s.image.newLines, "a refused file changed the image");
    require(model.sameSettings(s.model) && model.knop == s.model.knop, "a refused file changed the model");
}

// The ranges that the load-time corrections promise.
void checkCorrections(const Model &model)
{
    const Settings &st = model.settings;
    // The maximum starts at 1, so a pair of 0 and 0 fails here although its minimum is in range.
    require(st.var_exp1_min_cc >= 0 && st.var_exp1_min_cc <= 127, "expression minimum out of range");
    require(st.var_exp1_max_cc >= 1 && st.var_exp1_max_cc <= 127, "expression maximum out of range");
    require(st.var_exp1_min_cc <= st.var_exp1_max_cc, "expression minimum above maximum");
    require(st.var_exp1_auto_onoff == (st.var_auto1_cc != 0 ? 1 : 0), "auto-on does not follow its cc");
    for (const PageRecord &page : model.pages)
        require(page.color >= 0 && page.color <= 7 && page.name.size() <= 12, "page record out of range");
    for (int n = 0; n < MAX4; ++n) {
        const IA &ia = model.ias[n];
        require(ia.name.size() <= (n < MAX2 ? 4 : 8), "name too long");
        require(ia.color >= 0 && ia.color <= 7 && ia.group >= 0 && ia.group <= 4, "colour or group out of range");
        // Command types are bounded here just for the Pedrin entries, and there only in the first
        // slot.
        if (n >= MAX2)
            require(ia.cmd[0].type >= 0 && ia.cmd[0].type <= 73, "Pedrin type out of range");
    }
}

// The saved file against the lines it was loaded from.
void checkSaved(const QByteArray &written, const std::vector<std::string> &loaded)
{
    const Start &s = start();
    require(written.endsWith(kLineEnd), "saved file does not end with a line end");
    const QList<QByteArray> lines = written.left(written.size() - qsizetype(strlen(kLineEnd))).split('\n');
    // Records are compared by position below, so their number has to agree first.
    require(size_t(lines.size()) == loaded.size(), "saved file has another number of records");
    for (size_t i = 0; i < loaded.size(); ++i) {
        std::string line = lines[qsizetype(i)].toStdString();
        if (std::string(kLineEnd) == "\r\n") {
            require(!line.empty() && line.back() == '\r', "saved line without CR");
            line.pop_back();
        }
        require(fixture::recordProblem(line).empty(), "saved record is not valid Intel HEX");
        const std::string in = fixture::bare(loaded[i]);
        require(line.size() == in.size(), "saved record changed length");
        // The first nine characters are the colon, length, address and record type.
        require(line.compare(0, 9, in, 0, 9) == 0, "saved record header changed");
        // Stops before the checksum, which changes with the data. With 16 data bytes a line has 43
        // characters: position 39 is the last compared, and 41 is the checksum.
        for (size_t pos = 9; pos + 2 < line.size(); pos += 2) {
            const int byte = int(pos - 9) / 2;
            // The pair at position 53 is byte (53 - 9) / 2 = 22. From record 84 on, each data byte
            // must be unchanged.
            if (i < 84 && s.named.count({int(i), byte}))
                continue;
            require(line.compare(pos, 2, in, pos, 2) == 0, "a byte the map does not name changed");
        }
        // Holds whatever marker the loaded file had.
        if (i == fixture::kMarkerRecord)
            require(line.compare(9 + 2 * fixture::kMarkerByte, 2, "11") == 0, "saved marker is not 11");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Start &s = start();
    writeInput(s.in, data, size);
    HexImage image = s.image;
    Model model = s.model;
    const DecodeResult loaded = loadImageFile(s.in, image, model);
    if (!loaded.decoded) {
        checkRefusal(loaded, image, model);
        return 0;
    }
    require(imageProblem(image.newLines).isEmpty(), "accepted an image that its own check refuses");
    checkCorrections(model);

    // Copied before updatedata writes into the image; afterwards the loaded bytes would be gone
    // and checkSaved would compare the save with itself.
    const std::vector<std::string> lines = image.newLines;
    const Model first = model;
    updatedata(image, model);
    require(image.write_hex_with_checksums(s.out).ok, "saving failed");
    QFile out(s.out);
    // Opened without text mode, so the line ends reach checkSaved as they were written.
    require(out.open(QIODevice::ReadOnly), "cannot read the saved file");
    checkSaved(out.readAll(), lines);

    // The corrections settle in one load: loading the saved file gives the
    // settings the first load gave.
    HexImage again = s.image;
    // Starts from the start model and not from the first result, so a setting the second load
    // fails to fill shows up as a difference.
    Model second = s.model;
    const DecodeResult reloaded = loadImageFile(s.out, again, second);
    // The first load may report corrections; the second must have none left to report.
    require(reloaded.decoded && reloaded.messages.empty(), "the saved file does not load cleanly");
    require(second.sameSettings(first), "the saved file loads into other settings");
    return 0;
}
