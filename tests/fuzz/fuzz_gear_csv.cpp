// libFuzzer target: any bytes as a device file of the gear library, read as
// `gear import` and the Gear dialog read them.
//
// A refused file says its name and a line of the file, and yields nothing.
// A file read gives CCs 0 to 127, each once; written again in the same
// format it reads back as the same device (or the same own names), and it
// names commands without fault.
#include "gear/command_gear_words.h"
#include "gear/gear_csv.h"
#include "model/catalogue.h"

#include <QRegularExpression>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace bq;

namespace {

void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz: %s\n", what);
        std::abort();
    }
}

int lineCount(const QByteArray &bytes)
{
    return int(bytes.count('\n') + bytes.count('\r')) + 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString name = QStringLiteral("fuzz.csv");
    const GearCsvResult r = readGearCsv(bytes, name);
    switch (r.status) {
    case GearCsvResult::Refused: {
        static const QRegularExpression said(QStringLiteral("^fuzz\\.csv line (\\d+): ."));
        const QRegularExpressionMatch m = said.match(r.message);
        require(m.hasMatch(), "a refusal without the file's name and line");
        const int line = m.captured(1).toInt();
        require(line >= 1 && line <= lineCount(bytes) + 1, "a refusal names a line the file does not have");
        require(r.device.controls.empty() && r.device.programs.empty() && r.ownNames.empty(),
                "a refused file gave names");
        return 0;
    }
    case GearCsvResult::Skipped:
        require(r.device.controls.empty() && r.ownNames.empty(), "a skipped file gave names");
        return 0;
    case GearCsvResult::Read:
        break;
    }
    bool seen[128] = {};
    for (const GearControl &c : r.device.controls) {
        require(c.cc >= 0 && c.cc <= 127, "a CC beyond 0 to 127");
        require(!seen[c.cc], "one CC twice");
        seen[c.cc] = true;
    }
    GearLibrary library;
    if (r.device.id().isEmpty()) { // a file of own names (a device file always names its device)
        require(r.device.controls.empty(), "own names gave a device");
        if (r.ownNames.empty())
            return 0;
        for (const GearOwnName &n : r.ownNames)
            library.setOwnName(n.channel, n.kind, n.number, n.text);
        const GearCsvResult again = readGearCsv(ownNamesCsv(library), name);
        require(again.status == GearCsvResult::Read, "own names written again are refused");
        GearLibrary back;
        for (const GearOwnName &n : again.ownNames)
            back.setOwnName(n.channel, n.kind, n.number, n.text);
        require(back == library, "own names written again read back as others");
    } else {
        const GearCsvResult again = readGearCsv(deviceCsv(r.device), name);
        require(again.status == GearCsvResult::Read, "a device written again is refused");
        require(again.device == r.device, "a device written again reads back as another");
        library.putDevice(r.device);
        library.setChannelDevice(1, r.device.id());
    }
    // Every command type on the channel names without fault.
    Settings settings;
    for (const MenuEntry &e : cmds1np)
        for (int n : {0, 1, 64, 127, 128})
            commandGearWords(Cmd{e.code, n, n < 128 ? 1 : n}, settings, library);
    return 0;
}
