// libFuzzer target: any bytes as the JSON file that `import` reads.
//
// The path `import` takes: read and check the JSON, write the settings onto
// the template image, save. A refused file comes with a message and leaves
// the model as it was. An accepted one saves into an image that loads back
// into the same settings (as far as the image holds them: the documented
// load-time corrections), and the settings written as JSON again read back
// into exactly themselves.
#include "fuzz_support.h"
#include "model/settings_json.h"

#include <cstdint>

using namespace bq;
using fuzz::require;

namespace {

struct Start {
    HexImage base = fixture::templateImage();
    Model model;
    Start()
    {
        // Settings no accepted file could leave by resetting anything.
        require(loaddata(base, model).decoded, "the template does not decode");
        model.ias[7].name = QStringLiteral("STRT");
        model.pages[2].color = 6;
        model.settings.var_exp1_min_cc = 17;
        model.knop = 5;
    }
};

const Start &start()
{
    static const Start s;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Start &s = start();
    const QByteArray json = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    Model model = s.model;
    const QString problem = settingsFromJson(json, model);
    if (!problem.isEmpty()) {
        require(model.sameSettings(s.model) && model.knop == s.model.knop, "a refused file changed the model");
        return 0;
    }
    fuzz::requireSavedAndLoaded(s.base, model);

    Model again = s.model;
    require(settingsFromJson(settingsJson(model), again).isEmpty(), "the settings written as JSON are refused");
    require(again.sameSettings(model), "the settings written as JSON read back into others");
    return 0;
}
