#pragma once
// The command type codes, the menus that offer them, and per code how a
// command row presents its two numbers and how a commit clamps them.
#include "model.h"

#include <QString>
#include <optional>
#include <vector>

namespace bq {

enum CommandType : int {
    TYPE_NONE = 0,
    TYPE_PC = 1,
    TYPE_CCONOFF = 2,
    TYPE_CCOFFON = 3,
    TYPE_CCONONLY = 4,
    TYPE_CCOFFONLY = 5,
    TYPE_CCVALUE = 6,
    TYPE_EXPR1SWAP = 7,
    TYPE_AUTO1SWAP = 8,
    TYPE_IAONOFF = 11,
    TYPE_ALLLEDSOFF = 12,
    TYPE_ONCOLOR = 13,
    TYPE_SCENES = 14,
    TYPE_PRESETDOWN = 17,
    TYPE_PRESETUP = 18,
    TYPE_SCENEDOWN = 19,
    TYPE_SCENEUP = 20,
    TYPE_FAVORITEPRESET = 42,
    TYPE_OFFCOLOR = 45,
    TYPE_SCENE_AB = 63,
    TYPE_CCONONLYLED = 67,
    TYPE_PAGE_NUMBER = 71,
    TYPE_CC_PLUS = 72,
    TYPE_CC_MIN = 73,
    TYPE_MAX = 73,
};

struct MenuEntry {
    const char *text;
    int code;
};
using Menu = std::vector<MenuEntry>;

extern const Menu cmds1np;    // first slot of a button
extern const Menu cmds26;     // slots 2 to 6 of a button
extern const Menu cmdspedrin; // the Pedrin actions
const Menu &cmds_text(int slot);

// The code of the first entry with that text; no value when the menu lacks it.
std::optional<int> getNumber(const Menu &menu, const QString &text);
// The position of the first entry with that code; 0 ("none") when absent.
int getIndex(const Menu &menu, int code);
int cch_check(int value, int max);

bool isColourCode(int code);

// How a command row shows its two numbers.
struct Presentation {
    QString caption1 = QStringLiteral("cc");
    QString caption2 = QStringLiteral("ch");
    bool showCaption1 = true;
    bool showCaption2 = true;
    bool showField1 = true;
    bool showField2 = true;
    int max1 = 127;
    int max2 = 16;
    bool showColourList = false; // normal-press rows only
    bool operator==(const Presentation &o) const;
};

Presentation presentation(int code, bool pedrin);

// Upper limits a commit applies to a normal-press row; no value = stored as read.
struct CommitClamp {
    bool committed = true; // colour slots keep what they hold
    std::optional<int> cc;
    std::optional<int> ch;
};
CommitClamp commitClamp(int code);

// A normal-press slot after a commit of the row's two field values.
Cmd commitSlot(const Cmd &stored, int field1, int field2);

} // namespace bq
