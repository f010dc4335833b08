#pragma once
// The in-memory settings the editor shows and edits. Plain value types: every
// entry owns its six command slots, so copying or swapping never shares one.
#include <QString>
#include <array>

namespace bq {

constexpr int MAX2 = 36; // footswitch buttons: 6 pages x 6
constexpr int MAX4 = 40; // buttons plus the four Pedrin actions
constexpr int PAGES = 6;
constexpr int SLOTS = 6;
constexpr int PEDRIN_ACTIONS = 4;
constexpr int COLOURS = 8;

extern const char *const VERSION;
extern const char *const BUILD;
QString titel();

struct Cmd {
    int type = 0;
    int cc = 1;
    int ch = 1;
    bool operator==(const Cmd &o) const { return type == o.type && cc == o.cc && ch == o.ch; }
};

struct IA {
    QString name;
    std::array<Cmd, SLOTS> cmd{};
    bool steps = false;
    int color = 0;
    int group = 0;
    bool operator==(const IA &o) const
    {
        return name == o.name && cmd == o.cmd && steps == o.steps && color == o.color && group == o.group;
    }
};

struct PageRecord {
    QString name;
    int color = 0;
    bool operator==(const PageRecord &o) const { return name == o.name && color == o.color; }
};

// Options of the expression input and the global settings, at the values they
// hold until the first decode.
struct Settings {
    int var_exp1_cc = 1;
    int var_exp1_ch = 1;
    int var_auto1_cc = 1;
    int var_auto1_ch = 1;
    int var_exp1_auto_onoff = 0;
    int var_exp1_resend = 0;
    int var_exp1_min_cc = 0;
    int var_exp1_max_cc = 127;
    int var_global_preset_offset = 0;
    int var_global_reset_steps = 0;
    int var_global_cc_start_value = 64;
    int var_global_long_press = 0;
    int var_global_reset_lcd = 4;
    int var_global_start_page = 1;
    int var_global_looper_page = 0;
    int var_global_midi_channel = 1;
    int var_global_start_preset = 1;
    int var_global_scenes_cc = 34;
    int var_global_exp1_min = 10;
    int var_global_exp1_max = 245;
    bool operator==(const Settings &o) const;
};

struct Model {
    Model();
    std::array<IA, MAX4> ias;
    int knop = 0;
    std::array<PageRecord, PAGES> pages;
    Settings settings;
    QString FIRMWARE = QStringLiteral("unknown");
    bool blocksavecurrentsettings = false;
    bool pijl_exp = false;

    // What a save would store: the entries, pages and settings.
    bool sameSettings(const Model &o) const
    {
        return ias == o.ias && pages == o.pages && settings == o.settings;
    }
};

// LED colours by index: names for the lists, swatches for labels.
extern const std::array<const char *, COLOURS> kleuren;
const char *kleur_btn_wit();
QString colors(int index); // swatch of a colour index; index 0 for one out of range

} // namespace bq
