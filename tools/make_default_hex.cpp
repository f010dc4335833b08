// Builds bin/default.hex, the image the editor opens with: a whole EEPROM of
// 4096 bytes whose settings are those a new owner should find.
#include "image/hex_codec.h"
#include "mapping/settings_map.h"
#include "model/catalogue.h"

#include <QCoreApplication>
#include <cstdio>

using namespace bq;

namespace {

// Record n must sit at index n of newLines, because the version edits below pick their lines by
// record number. The end-of-file record therefore goes last.
HexImage blankImage()
{
    HexImage image;
    for (int n = 0; n < 128; ++n) {
        // Records past the settings stay erased, as on a fresh chip.
        const char *fill = n < MIN_RECORDS ? "00" : "FF";
        // The length field is fixed at hex 20, so RECORD_BYTES has to be 32; 128 such records make
        // the 4096 bytes. Record 5 starts at 160 and gets the address 00A0.
        std::string line = QStringLiteral(":20%1").arg(n * RECORD_BYTES, 4, 16, QLatin1Char('0')).toUpper().toStdString() + "00";
        for (int b = 0; b < RECORD_BYTES; ++b)
            line += fill;
        // The last two digits only hold the checksum's place until main writes the image.
        image.newLines.push_back(line + "00\n");
    }
    image.newLines.push_back(":00000001FF\n");
    // Nine characters precede the data, so column 53, counting the colon as 0, begins data byte
    // 22.
    change_value_to_hex(image.newLines[FIRMWARE_MAJOR_RECORD], 53, 55, 0x01);
    change_value_to_hex(image.newLines[FIRMWARE_MINOR_RECORD], 53, 55, 0x01);
    return image;
}

struct ButtonDefault {
    const char *name;
    Cmd first;
    int color;
};

Model defaultModel()
{
    Model model;
    static const char *pageKinds[PAGES] = {"PC", "CC", "CC", "SC", "PG", "IA"};
    for (int p = 0; p < PAGES; ++p) {
        model.pages[p].name = QStringLiteral("PAGE %1").arg(p + 1);
        model.pages[p].color = p == 0 ? 0 : p;
        for (int j = 0; j < 6; ++j) {
            IA &ia = model.ias[6 * p + j];
            ia = IA{};
            const int n = 6 * p + j;
            switch (p) {
            case 0: ia.cmd[0] = {TYPE_PC, j, 1}; break;
            // This page takes 20 to 25 and the next 26 to 31, so no number repeats.
            case 1: ia.cmd[0] = {TYPE_CCONOFF, 20 + j, 1}; break;
            case 2: ia.cmd[0] = {TYPE_CCONOFF, 26 + j, 1}; ia.group = j < 3 ? 1 : 0; break;
            case 3: ia.cmd[0] = {TYPE_SCENES, j + 1, 0}; ia.group = 2; break;
            case 4: ia.cmd[0] = {TYPE_PAGE_NUMBER, j + 1, 0}; break;
            default: ia.cmd[0] = {TYPE_IAONOFF, j + 1, 0}; break;
            }
            ia.name = QStringLiteral("%1 %2").arg(QLatin1String(pageKinds[p])).arg(j + 1);
            // Colours cycle through 1 to 7: n = 6 gives 7, n = 7 gives 1 again.
            ia.color = 1 + (n % 7);
        }
    }
    const char *pedrinNames[4] = {"PR DOWN", "SC DOWN", "PR UP", "SC UP"};
    const int pedrinTypes[4] = {TYPE_PRESETDOWN, TYPE_SCENEDOWN, TYPE_PRESETUP, TYPE_SCENEUP};
    // These entries follow the page buttons, from MAX2 on. Both arrays are read by k, so
    // PEDRIN_ACTIONS may not exceed 4.
    for (int k = 0; k < PEDRIN_ACTIONS; ++k) {
        model.ias[MAX2 + k].name = QLatin1String(pedrinNames[k]);
        model.ias[MAX2 + k].cmd[0] = {pedrinTypes[k], 0, 1};
    }
    return model;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.hex\n", argv[0]);
        return 2;
    }
    HexImage image = blankImage();
    // The settings overwrite parts of existing records, so the blank image must come first.
    updatedata(image, defaultModel());
    const Outcome written = image.write_hex_with_checksums(QString::fromLocal8Bit(argv[1]));
    if (!written.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(written.message));
        return 1;
    }
    return 0;
}
