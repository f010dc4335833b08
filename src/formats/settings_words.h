#pragma once
// The settings in words, from the command catalogue: one description that the
// printed sheet, the review before sending and the command line all share.
#include "gear/gear_library.h"
#include "model/model.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace bq {

// One number of a command, with the caption it is shown with ("" = bare).
struct CommandPart {
    QString caption;
    int value = 0;
    bool operator==(const CommandPart &o) const { return caption == o.caption && value == o.value; }
};

// A command slot in words: "CC On/Off" with "cc 64" and "ch 1".
struct CommandWords {
    QString text;                  // menu text, or "code 80" for a code without one
    std::vector<CommandPart> parts; // the numbers the command uses
    bool bracketed = false;         // unnamed codes show their numbers as "(80, 3)"
    QString toString() const;
};

CommandWords commandWords(const Cmd &cmd);
// The menu text of a code, or "" when no menu offers it.
QString commandName(int code);
// The code a menu text stands for in the catalogue; -1 when none.
int commandCode(const QString &text);

QString colourName(int index);   // "green"; "colour 9" out of range
QString groupWords(int group);   // "no group", "group 2"
QString onOff(int value);        // "on" / "off"

// The 1-based entry number a button is known by ("IA 9").
inline int iaNumber(int button) { return button + 1; }
QString buttonPlace(int button); // "Page 2, IA 9"

extern const std::array<const char *, PEDRIN_ACTIONS> kPedrinActionNames;

// An option of the Exp. Input or Global tab, with the label the tab shows.
struct OptionField {
    const char *section; // "Exp. Input" or "Global"
    const char *label;
    const char *jsonName;
    int Settings::*field;
    bool isSwitch; // shown as on/off
};
// The stored options, Exp. Input first, in the order of the tabs.
const std::vector<OptionField> &optionFields();
QString optionValueWords(const OptionField &field, const Settings &settings);

// Whether the expression input acts as a pedal (Pedrin action 0 is "none").
bool inputIsPedal(const Model &model);

// Everything of one page in words, for the sheet.
struct ButtonWords {
    int button = 0;
    QString heading;        // "IA 9 \"Amp\""
    QString details;        // "LED green, group 2, steps on"
    QStringList commands;   // "1: CC On/Off cc 64 ch 1", ... ("none" slots left out)
};
// With a gear library, each command's line ends in what the gear calls its
// target: "1: CC On/Off cc 69 ch 1 — Drive".
ButtonWords buttonWords(const Model &model, int button, const GearLibrary *gear = nullptr);
QString pageHeading(const Model &model, int page); // "Page 2 \"Lead\" (LED red)"
// The Pedrin actions or the pedal options, named as buttonWords names.
QStringList inputWords(const Model &model, const GearLibrary *gear = nullptr);
QStringList globalWords(const Model &model);       // "Preset Offset (-1): off", ...

// The whole setup as text: pages with their buttons, Exp. Input, Global.
QString settingsText(const Model &model, const GearLibrary *gear = nullptr);

// A command in words with the gear's names after its numbers, or without
// them when `gear` is null: "CC Value cc 20 value 3 — Delay Time: 1/4".
QString commandLine(const Cmd &cmd, const Settings &settings, const GearLibrary *gear, bool pedrin = false);

} // namespace bq
