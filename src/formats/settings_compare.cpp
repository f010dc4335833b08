#include "settings_compare.h"
#include "settings_diff.h"
#include "settings_words.h"

#include <algorithm>

namespace bq {

SettingsComparison compareSettings(const Model &editor, const Model &tavik, const GearLibrary *gear)
{
    const Model stored = storedForm(tavik);
    SettingsComparison result;
    QStringList all = settingsDifferences(editor, tavik, gear);
    for (int n = 0; n < MAX2; ++n) {
        // The editor with only this button as Tavik has it: the diff then
        // names exactly this button's changes.
        Model mixed = editor;
        mixed.ias[n] = stored.ias[n];
        const QStringList changes = settingsDifferences(editor, mixed, gear);
        if (changes.isEmpty())
            continue;
        ButtonDifference d{n, buttonPlace(n), {}};
        const QString prefix = d.place + QStringLiteral(": ");
        // The button's lines of the whole diff go by its place: their names may
        // come from Tavik's primary channel, the button's from the editor's.
        all.erase(std::remove_if(all.begin(), all.end(), [&](const QString &line) { return line.startsWith(prefix); }),
                  all.end());
        for (const QString &line : changes)
            d.changes << (line.startsWith(prefix) ? line.mid(prefix.size()) : line);
        result.buttons.push_back(d);
    }
    result.others = all;
    return result;
}

void takeButtons(Model &editor, const Model &tavik, const std::vector<int> &buttons)
{
    const Model stored = storedForm(tavik);
    for (int n : buttons)
        if (n >= 0 && n < MAX2)
            editor.ias[n] = stored.ias[n];
}

QStringList comparisonLines(const SettingsComparison &comparison)
{
    QStringList lines;
    for (const ButtonDifference &d : comparison.buttons) {
        lines << d.place + QLatin1Char(':');
        for (const QString &change : d.changes)
            lines << QStringLiteral("  ") + change;
    }
    return lines + comparison.others;
}

} // namespace bq
