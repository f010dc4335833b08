#include "platform/font_config_preload.h"

#include <system_error>

#ifdef BQ_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace bq {

FontConfigPreload::FontConfigPreload()
{
#ifdef BQ_HAVE_FONTCONFIG
    try {
        // The configuration is global to the process and built once; Qt's own
        // call then finds it ready.
        reader = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread: Qt reads it when first needed, as without this.
    }
#endif
}

FontConfigPreload::~FontConfigPreload() { finish(); }

void FontConfigPreload::finish()
{
    if (reader.joinable())
        reader.join();
}

} // namespace bq
