/*
 * Supplies the program title, the starting names of the entries, the comparison of settings and
 * the colour tables. Colour names and swatches share one index, so their order must match.
 */
#include "model.h"

#include <tuple>

namespace bq {

const char *const VERSION = "v 1.01";
const char *const BUILD = "230702";

QString titel()
{
    return QStringLiteral("Brisko Quarnel %1 - build %2").arg(QLatin1String(VERSION), QLatin1String(BUILD));
}

namespace {
// Ties references to the options, without copying them, for the equality test. An option left out
// here would never count as a change in Model::sameSettings.
auto fields(const Settings &s)
{
    return std::tie(s.var_exp1_cc, s.var_exp1_ch, s.var_auto1_cc, s.var_auto1_ch, s.var_exp1_auto_onoff,
                    s.var_exp1_resend, s.var_exp1_min_cc, s.var_exp1_max_cc, s.var_global_preset_offset,
                    s.var_global_reset_steps, s.var_global_cc_start_value, s.var_global_long_press,
                    s.var_global_reset_lcd, s.var_global_start_page, s.var_global_looper_page,
                    s.var_global_midi_channel, s.var_global_start_preset, s.var_global_scenes_cc,
                    s.var_global_exp1_min, s.var_global_exp1_max);
}
} // namespace

bool Settings::operator==(const Settings &o) const { return fields(*this) == fields(o); }

Model::Model()
{
    for (int i = 0; i < MAX4; ++i)
        ias[i].name = QStringLiteral("ia%1").arg(i + 1);
}

const std::array<const char *, COLOURS> kleuren = {"none", "green", "red", "blue",
                                                   "purple", "yellow", "turquoise", "white"};

const char *kleur_btn_wit()
{
#ifdef Q_OS_MACOS
    return "#FFFFFF";
#else
    return "#DDDDDD";
#endif
}

QString colors(int index)
{
    static const std::array<const char *, COLOURS - 1> swatches = {"#160900", "#2E8B57", "#CC0000", "#1E90FF",
                                                                   "#D200D2", "#FFCC00", "#40E0D0"};
    // The last index has no place in the seven-entry table and must be handled first; the range
    // check below would let 7 through to read past the end.
    if (index == COLOURS - 1)
        return QLatin1String(kleur_btn_wit());
    if (index < 0 || index >= COLOURS)
        index = 0;
    return QLatin1String(swatches[index]);
}

} // namespace bq
