#pragma once
// The editor's settings against Tavik's, button by button, in the words of
// the core diff; and taking chosen buttons over from Tavik.
#include "gear/gear_library.h"
#include "model/model.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace bq {

struct ButtonDifference {
    int button = 0;      // entry index, 0 to 35
    QString place;       // "Page 2, IA 9"
    QStringList changes; // "name \"Amp\" → \"Lead\"": the editor's → Tavik's
};

struct SettingsComparison {
    std::vector<ButtonDifference> buttons;
    QStringList others; // pages, Exp. Input and Global, with their place
    bool same() const { return buttons.empty() && others.isEmpty(); }
};

// What differs from `editor` to `tavik`, as a save of each would store it;
// with a gear library, commands carry their names as in settingsDifferences.
SettingsComparison compareSettings(const Model &editor, const Model &tavik, const GearLibrary *gear = nullptr);

// Copies the listed buttons of `tavik` into `editor`, as Tavik stores them.
void takeButtons(Model &editor, const Model &tavik, const std::vector<int> &buttons);

// The comparison as text: each differing button with its changes indented
// below it, then the other differences.
QStringList comparisonLines(const SettingsComparison &comparison);

} // namespace bq
