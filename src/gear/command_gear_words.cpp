#include "command_gear_words.h"
#include "model/catalogue.h"

#include <algorithm>

namespace bq {

const QString kGearSeparator = QStringLiteral(" \u2014 ");

namespace {

// Per command type: which channel it sends on, what number it names, and
// whether its second field is the value it sends. Types no line lists send
// no numbered message of their own (Page, IA On/Off, LED and scene steps,
// Preset Up/Down, which step from wherever the device is).
struct NamingRule {
    std::vector<int> codes;
    enum Channel { OwnField, Primary } channel;
    GearKind kind;
    enum Number { CcField, ScenesCc } number;
    bool valueInSecondField;
};

const std::vector<NamingRule> &namingRules()
{
    static const std::vector<NamingRule> table = {
        {{TYPE_PC}, NamingRule::OwnField, GearKind::PC, NamingRule::CcField, false},
        {{TYPE_FAVORITEPRESET}, NamingRule::Primary, GearKind::PC, NamingRule::CcField, false},
        {{TYPE_CCONOFF, TYPE_CCOFFON, TYPE_CCONONLY, TYPE_CCOFFONLY, TYPE_CCONONLYLED, TYPE_EXPR1SWAP, TYPE_AUTO1SWAP,
          TYPE_CC_PLUS, TYPE_CC_MIN},
         NamingRule::OwnField, GearKind::CC, NamingRule::CcField, false},
        {{TYPE_CCVALUE}, NamingRule::Primary, GearKind::CC, NamingRule::CcField, true},
        {{TYPE_SCENES}, NamingRule::Primary, GearKind::CC, NamingRule::ScenesCc, false},
    };
    return table;
}

const NamingRule *namingRuleFor(int code)
{
    for (const NamingRule &rule : namingRules())
        if (std::find(rule.codes.begin(), rule.codes.end(), code) != rule.codes.end())
            return &rule;
    return nullptr;
}

GearWords wordsFor(const GearTarget &target, const GearLibrary &library)
{
    GearWords w;
    if (!target.named)
        return w;
    w.control = library.controlName(target.channel, target.kind, target.number);
    if (target.kind == GearKind::CC && target.value >= 0)
        w.value = library.valueLabel(target.channel, target.number, target.value);
    return w;
}

} // namespace

QString GearWords::toString() const
{
    if (value.isEmpty())
        return control;
    if (control.isEmpty())
        return value;
    return control + QStringLiteral(": ") + value;
}

GearTarget commandGearTarget(const Cmd &cmd, const Settings &settings, bool pedrin)
{
    Q_UNUSED(pedrin) // a Pedrin action sends what a button's slot of the same type sends
    GearTarget t;
    const NamingRule *rule = namingRuleFor(cmd.type);
    if (!rule)
        return t;
    t.named = true;
    t.kind = rule->kind;
    t.channel = rule->channel == NamingRule::OwnField ? cmd.ch : settings.var_global_midi_channel;
    t.number = rule->number == NamingRule::CcField ? cmd.cc : settings.var_global_scenes_cc;
    t.value = rule->valueInSecondField ? cmd.ch : -1;
    return t;
}

GearWords commandGearWords(const Cmd &cmd, const Settings &settings, const GearLibrary &library, bool pedrin)
{
    return wordsFor(commandGearTarget(cmd, settings, pedrin), library);
}

GearWords expressionPedalGearWords(const Settings &settings, const GearLibrary &library)
{
    return wordsFor({true, settings.var_exp1_ch, GearKind::CC, settings.var_exp1_cc, -1}, library);
}

GearWords autoOnGearWords(const Settings &settings, const GearLibrary &library)
{
    // An auto-on cc of 0 means the auto-on is off.
    return wordsFor({settings.var_auto1_cc != 0, settings.var_auto1_ch, GearKind::CC, settings.var_auto1_cc, -1},
                    library);
}

QString gearSuffix(const GearWords &words)
{
    const QString text = words.toString();
    return text.isEmpty() ? QString() : kGearSeparator + text;
}

} // namespace bq
