// libFuzzer target: any bytes as the JSON file that `import` reads.
//
// The path `import` takes: read and check the JSON, write the settings onto
// the template image, save. A refused file comes with a message and leaves
// the model as it was. An accepted one saves into an image that loads back
// into the same settings (as far as the image holds them: the documented
// load-time corrections), and the settings written as JSON again read back
// into exactly themselves.
#include "fuzz_support.h"
#include "formats/settings_json.h"

#include <cstdint>

using namespace bq;
using fuzz::require;

namespace {

// Settings no accepted file could leave by resetting anything.
const Model &startModel()
{
    static const Model model = [] {
        Model m = fuzz::templateOnce().model;
        m.ias[7].name = QStringLiteral("STRT");
        m.pages[2].color = 6;
        m.settings.var_exp1_min_cc = 17;
        m.knop = 5;
        return m;
    }();
    return model;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Model &start = startModel();
    const QByteArray json = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    Model model = start;
    const QString problem = settingsFromJson(json, model);
    if (!problem.isEmpty()) {
        require(model.sameSettings(start) && model.knop == start.knop, "a refused file changed the model");
        return 0;
    }
    fuzz::requireSavedAndLoaded(fuzz::templateOnce().image, model);

    Model again = start;
    require(settingsFromJson(settingsJson(model), again).isEmpty(), "the settings written as JSON are refused");
    require(again.sameSettings(model), "the settings written as JSON read back into others");
    return 0;
}
