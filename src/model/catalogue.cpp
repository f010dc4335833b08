/*
 * Decides which command types a row may offer, how the row shows its two numbers and what a commit
 * stores. The shorter menus are copies of the full one with some codes left out. A single rule
 * table, searched by code, feeds both the presentation and the commit clamp. No model is changed
 * here: a commit returns a new slot for the caller to store.
 */
#include "catalogue.h"

#include <algorithm>

namespace bq {

const Menu cmds1np = {
    {"none", TYPE_NONE},
    {"Preset (PC)", TYPE_PC},
    {"CC On/Off", TYPE_CCONOFF},
    {"CC Off/On", TYPE_CCOFFON},
    {"CC On Only", TYPE_CCONONLY},
    {"CC On Only LED", TYPE_CCONONLYLED},
    {"CC Off Only", TYPE_CCOFFONLY},
    {"CC Value", TYPE_CCVALUE},
    {"CC Plus", TYPE_CC_PLUS},
    {"CC Min", TYPE_CC_MIN},
    {"Exp CC Swap", TYPE_EXPR1SWAP},
    {"Auto On CC Swap", TYPE_AUTO1SWAP},
    {"IA On/Off", TYPE_IAONOFF},
    {"All Other LEDs Off", TYPE_ALLLEDSOFF},
    {"Preset Down", TYPE_PRESETDOWN},
    {"Preset Up", TYPE_PRESETUP},
    {"Favorite Preset", TYPE_FAVORITEPRESET},
    {"Scene/Snapshot", TYPE_SCENES},
    {"Scene/Snapshot Down", TYPE_SCENEDOWN},
    {"Scene/Snapshot Up", TYPE_SCENEUP},
    {"Scene/Snapshot A/B", TYPE_SCENE_AB},
    {"Page", TYPE_PAGE_NUMBER},
};

namespace {

Menu without(std::initializer_list<int> codes)
{
    Menu menu;
    std::copy_if(cmds1np.begin(), cmds1np.end(), std::back_inserter(menu), [&](const MenuEntry &e) {
        return std::find(codes.begin(), codes.end(), e.code) == codes.end();
    });
    return menu;
}

// One line of the presentation and clamp table. Unset members keep the default.
struct Rule {
    std::vector<int> codes;
    enum Fields { Both, FirstOnly, None, Colour } fields = Both;
    const char *caption1 = "cc";
    const char *caption2 = "ch";
    int max1 = 127;
    int max2 = 16;
    bool pedrinDefault = false; // Pedrin rows keep the default presentation
    CommitClamp clamp;
};

const std::vector<Rule> &rules()
{
    // Members in order: codes, fields, captions, field limits, Pedrin flag, then the clamp as
    // committed, cc, ch. Code 11 shows one number up to 36 and clamps cc to 36, while its ch has
    // no limit and is stored as read.
    static const std::vector<Rule> table = {
        {{0, 12, 17, 18, 19, 20}, Rule::None, "", "", 127, 16, false, {true, {}, {}}},
        {{1, 42}, Rule::Both, "pc", "ch", 127, 16, false, {true, 127, 16}},
        {{2, 3, 4, 5, 7, 8, 67}, Rule::Both, "cc", "ch", 127, 16, false, {true, 127, 16}},
        {{6}, Rule::Both, "cc", "#", 127, 127, false, {true, 127, 127}},
        {{72, 73}, Rule::Both, "cc", "ch", 127, 16, false, {true, 127, 127}},
        {{11}, Rule::FirstOnly, "#", "", 36, 16, false, {true, 36, {}}},
        {{14}, Rule::FirstOnly, "#", "", 8, 16, false, {true, 8, 8}},
        {{63}, Rule::Both, "A", "B", 8, 8, false, {true, 8, 8}},
        {{71}, Rule::FirstOnly, "#", "", 6, 16, true, {true, 8, {}}},
        {{13, 45}, Rule::Colour, "", "", 127, 16, true, {false, {}, {}}},
    };
    return table;
}

// The first row listing the code wins. The pointer leads into the static table and stays valid;
// null means no row, and both callers then fall back to the defaults.
const Rule *ruleFor(int code)
{
    for (const Rule &rule : rules())
        if (std::find(rule.codes.begin(), rule.codes.end(), code) != rule.codes.end())
            return &rule;
    return nullptr;
}

} // namespace

// Copied from cmds1np at start-up. Definitions in one file initialise in order, so both filtered
// menus must stay below it.
const Menu cmds26 = without({TYPE_CCONONLYLED, TYPE_PRESETDOWN, TYPE_PRESETUP, TYPE_FAVORITEPRESET, TYPE_SCENES,
                             TYPE_SCENEDOWN, TYPE_SCENEUP, TYPE_SCENE_AB});
const Menu cmdspedrin = without({TYPE_CCONONLYLED, TYPE_IAONOFF, TYPE_ALLLEDSOFF});

const Menu &cmds_text(int slot) { return slot == 0 ? cmds1np : cmds26; }

std::optional<int> getNumber(const Menu &menu, const QString &text)
{
    for (const MenuEntry &e : menu)
        if (text == QLatin1String(e.text))
            return e.code;
    return std::nullopt;
}

int getIndex(const Menu &menu, int code)
{
    for (size_t i = 0; i < menu.size(); ++i)
        if (menu[i].code == code)
            return static_cast<int>(i);
    return 0;
}

// Only the upper side is limited: 130 against 127 gives 127, while -3 stays -3.
int cch_check(int value, int max) { return value > max ? max : value; }

bool isColourCode(int code) { return code == TYPE_ONCOLOR || code == TYPE_OFFCOLOR; }

// Compares member by member, so one added to Presentation must be added here or a change in it
// goes unnoticed.
bool Presentation::operator==(const Presentation &o) const
{
    return caption1 == o.caption1 && caption2 == o.caption2 && showCaption1 == o.showCaption1
        && showCaption2 == o.showCaption2 && showField1 == o.showField1 && showField2 == o.showField2
        && max1 == o.max1 && max2 == o.max2 && showColourList == o.showColourList;
}

Presentation presentation(int code, bool pedrin)
{
    Presentation p;
    const Rule *rule = ruleFor(code);
    // A Pedrin row with code 71 leaves here with both fields, "cc" and "ch", where a normal row
    // would show a single "#".
    if (!rule || (pedrin && rule->pedrinDefault))
        return p;
    p.caption1 = QLatin1String(rule->caption1);
    p.caption2 = QLatin1String(rule->caption2);
    p.max1 = rule->max1;
    p.max2 = rule->max2;
    switch (rule->fields) {
    case Rule::Both:
        break;
    case Rule::FirstOnly:
        p.showField2 = false;
        break;
    case Rule::None:
        p.showField1 = p.showField2 = false;
        break;
    case Rule::Colour:
        p.showField1 = p.showField2 = false;
        p.showCaption1 = p.showCaption2 = false;
        p.showColourList = true;
        break;
    }
    return p;
}

CommitClamp commitClamp(int code)
{
    const Rule *rule = ruleFor(code);
    return rule ? rule->clamp : CommitClamp{};
}

// The type comes from the stored slot, so it must be set before the numbers are committed. Type 2
// with fields 200 and 5 stores cc 127 and ch 5; a colour type comes back unchanged whatever the
// fields hold.
Cmd commitSlot(const Cmd &stored, int field1, int field2)
{
    const CommitClamp clamp = commitClamp(stored.type);
    if (!clamp.committed)
        return stored;
    Cmd slot = stored;
    slot.cc = clamp.cc ? cch_check(field1, *clamp.cc) : field1;
    slot.ch = clamp.ch ? cch_check(field2, *clamp.ch) : field2;
    return slot;
}

} // namespace bq
