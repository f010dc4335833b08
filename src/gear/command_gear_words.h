#pragma once
// What the player's gear calls the target of a command slot. A command names
// from its own channel field; the commands without one (CC Value,
// Scene/Snapshot, Preset Up/Down, Favorite Preset) from the Primary External
// Device's channel.
#include "gear_library.h"
#include "model/model.h"

namespace bq {

struct GearWords {
    QString control; // "Drive", "" when unnamed
    QString value;   // the usage label of the value a value-bearing command sends, else ""
    bool isEmpty() const { return control.isEmpty() && value.isEmpty(); }
    QString toString() const; // "Drive", "Delay Time: 1/4", or ""
};

// What a command slot sends, as far as names go: the channel, CC or PC and
// the number; the value for a command that sends one. No target for commands
// that send no numbered message of their own.
struct GearTarget {
    bool named = false; // false: nothing to name
    int channel = 1;
    GearKind kind = GearKind::CC;
    int number = 0;
    int value = -1; // -1: no fixed value
};
GearTarget commandGearTarget(const Cmd &cmd, const Settings &settings, bool pedrin = false);

GearWords commandGearWords(const Cmd &cmd, const Settings &settings, const GearLibrary &library, bool pedrin = false);
GearWords expressionPedalGearWords(const Settings &settings, const GearLibrary &library);
GearWords autoOnGearWords(const Settings &settings, const GearLibrary &library);

// The separator between a command's numbers and its names: "cc 69 ch 1 — Drive".
extern const QString kGearSeparator;
// " — Drive", or "" when the words are empty.
QString gearSuffix(const GearWords &words);

} // namespace bq
