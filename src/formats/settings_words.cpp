/*
 * Puts commands, buttons, pages and options into words. For a command, a table of rules says which
 * of its two numbers are shown and under which caption. The result stays split into text and
 * parts, so that the diff can name just the parts that changed, and toString joins them for a
 * listing. The option list kept here also drives the diff and the JSON format. settingsText
 * combines the pieces into one text, with the names of the targets added to commands when a gear
 * library is given.
 */
#include "settings_words.h"
#include "gear/command_gear_words.h"
#include "model/catalogue.h"

#include <algorithm>

namespace bq {

namespace {

// How the numbers of a command read, per code. A code no line lists has no
// menu text and shows both numbers in brackets.
struct WordsRule {
    // The parts are shown in the order given. An empty caption leaves the bare number, and a
    // number that no part mentions is not shown at all.
    std::vector<int> codes;
    std::vector<std::pair<const char *, bool>> parts; // caption; true = cc, false = ch
};

const std::vector<WordsRule> &wordsRules()
{
    // What `ch` holds depends on the rule: it is captioned as a value for TYPE_CCVALUE and as B
    // for TYPE_SCENE_AB. A rule with no parts shows the menu text alone.
    static const std::vector<WordsRule> table = {
        {{TYPE_NONE, TYPE_ALLLEDSOFF, TYPE_PRESETDOWN, TYPE_PRESETUP, TYPE_SCENEDOWN, TYPE_SCENEUP}, {}},
        {{TYPE_PC, TYPE_FAVORITEPRESET}, {{"", true}, {"ch", false}}},
        {{TYPE_CCONOFF, TYPE_CCOFFON, TYPE_CCONONLY, TYPE_CCOFFONLY, TYPE_EXPR1SWAP, TYPE_AUTO1SWAP,
          TYPE_CCONONLYLED, TYPE_CC_PLUS, TYPE_CC_MIN},
         {{"cc", true}, {"ch", false}}},
        {{TYPE_CCVALUE}, {{"cc", true}, {"value", false}}},
        {{TYPE_IAONOFF, TYPE_SCENES, TYPE_PAGE_NUMBER}, {{"", true}}},
        {{TYPE_SCENE_AB}, {{"A", true}, {"B", false}}},
    };
    return table;
}

const WordsRule *wordsRuleFor(int code)
{
    // The first rule that holds the code wins, so a code belongs in one rule only. The pointer
    // stays valid because the table is static; null means that no rule has the code.
    for (const WordsRule &rule : wordsRules())
        if (std::find(rule.codes.begin(), rule.codes.end(), code) != rule.codes.end())
            return &rule;
    return nullptr;
}

QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

} // namespace

// Text k belongs to `ias[MAX2 + k]`, so the order matters. The JSON format stores these texts as
// "action" and checks them on reading, so after a change of wording files saved earlier are
// refused.
const std::array<const char *, PEDRIN_ACTIONS> kPedrinActionNames = {
    "Left Button - Normal Press", "Left Button - Long Press", "Right Button - Normal Press",
    "Right Button - Long Press"};

QString CommandWords::toString() const
{
    QString s = text;
    // Here the captions are dropped: the text "code 99" with the numbers 20 and 1 gives "code 99
    // (20, 1)".
    if (bracketed) {
        QStringList numbers;
        for (const CommandPart &p : parts)
            numbers << QString::number(p.value);
        return s + QStringLiteral(" (") + numbers.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // "CC On/Off" with cc 20 and ch 1 becomes "CC On/Off cc 20 ch 1".
    for (const CommandPart &p : parts)
        s += p.caption.isEmpty() ? QStringLiteral(" %1").arg(p.value)
                                 : QStringLiteral(" %1 %2").arg(p.caption).arg(p.value);
    return s;
}

QString commandName(int code)
{
    // A code that is not in the menu gives an empty text.
    for (const MenuEntry &e : cmds1np)
        if (e.code == code)
            return QLatin1String(e.text);
    return {};
}

int commandCode(const QString &text)
{
    // The way back from menu text to code; -1 stands for a text the menu does not have.
    const std::optional<int> code = getNumber(cmds1np, text);
    return code ? *code : -1;
}

CommandWords commandWords(const Cmd &cmd)
{
    CommandWords w;
    // This has to come before the table, which has no rule for TYPE_ONCOLOR and would leave it a
    // bare code. The colour goes into the text and no part is added, so commandChange falls back
    // to the full words when only the colour differs.
    if (isColourCode(cmd.type)) {
        // The slot sets the LED colour; cc is the colour index.
        const bool named = cmd.cc >= 0 && cmd.cc < COLOURS;
        w.text = (cmd.type == TYPE_ONCOLOR ? QStringLiteral("On colour ") : QStringLiteral("Off colour "))
            + (named ? colourName(cmd.cc) : QString::number(cmd.cc));
        return w;
    }
    const WordsRule *rule = wordsRuleFor(cmd.type);
    // Both numbers are kept, so a command without a rule still shows everything it carries.
    if (!rule) {
        w.text = QStringLiteral("code %1").arg(cmd.type);
        w.parts = {{QString(), cmd.cc}, {QString(), cmd.ch}};
        w.bracketed = true;
        return w;
    }
    w.text = commandName(cmd.type);
    // The flag picks the number: {"A", true} and {"B", false} with cc 1 and ch 4 give the parts "A
    // 1" and "B 4".
    for (const auto &[caption, isCc] : rule->parts)
        w.parts.push_back({QLatin1String(caption), isCc ? cmd.cc : cmd.ch});
    return w;
}

QString colourName(int index)
{
    // An index outside the table is spelled out, as in "colour -1", and `kleuren` is not read.
    if (index >= 0 && index < COLOURS)
        return QLatin1String(kleuren[index]);
    return QStringLiteral("colour %1").arg(index);
}

QString groupWords(int group) { return group == 0 ? QStringLiteral("no group") : QStringLiteral("group %1").arg(group); }

QString onOff(int value) { return value ? QStringLiteral("on") : QStringLiteral("off"); }

// compareSettings finds a button's lines by this text and the ": " after it, so the text has to
// differ from button to button. The colon keeps "IA 1" from matching "IA 12".
QString buttonPlace(int button)
{
    return QStringLiteral("Page %1, IA %2").arg(button / 6 + 1).arg(iaNumber(button));
}

const std::vector<OptionField> &optionFields()
{
    // Each row holds section, label, JSON key, member and whether the value is an on/off switch.
    // The JSON code and the listings pick rows by the section text, so it has to match theirs
    // exactly. The keys are part of the file format, and the row order is the order of output. A
    // field without a row is neither compared, listed nor written as JSON.
    static const std::vector<OptionField> fields = {
        {"Exp. Input", "Expr Pedal cc", "cc", &Settings::var_exp1_cc, false},
        {"Exp. Input", "Expr Pedal ch", "ch", &Settings::var_exp1_ch, false},
        {"Exp. Input", "Expr 1 Auto On cc (0=off)", "auto_on_cc", &Settings::var_auto1_cc, false},
        {"Exp. Input", "Expr 1 Auto On ch", "auto_on_ch", &Settings::var_auto1_ch, false},
        {"Exp. Input", "Min/Max CC value min", "min_cc", &Settings::var_exp1_min_cc, false},
        {"Exp. Input", "Min/Max CC value max", "max_cc", &Settings::var_exp1_max_cc, false},
        {"Exp. Input", "Resend current value on Scene or Pogram Change", "resend", &Settings::var_exp1_resend, true},
        {"Global", "Preset Offset (-1)", "preset_offset", &Settings::var_global_preset_offset, true},
        {"Global", "Reset Steps", "reset_steps", &Settings::var_global_reset_steps, true},
        {"Global", "CC +/- start value", "cc_start_value", &Settings::var_global_cc_start_value, false},
        {"Global", "Long Press", "long_press", &Settings::var_global_long_press, false},
        {"Global", "Reset LCD (0=off)", "reset_lcd", &Settings::var_global_reset_lcd, false},
        {"Global", "Start Page", "start_page", &Settings::var_global_start_page, false},
        {"Global", "Looper Page (0=off)", "looper_page", &Settings::var_global_looper_page, false},
        {"Global", "Midi Channel", "midi_channel", &Settings::var_global_midi_channel, false},
        {"Global", "Start Preset", "start_preset", &Settings::var_global_start_preset, false},
        {"Global", "Scenes CC#", "scenes_cc", &Settings::var_global_scenes_cc, false},
        {"Global", "Expr. Calib. min", "calibration_min", &Settings::var_global_exp1_min, false},
        {"Global", "Expr. Calib. max", "calibration_max", &Settings::var_global_exp1_max, false},
    };
    return fields;
}

QString optionValueWords(const OptionField &field, const Settings &settings)
{
    // `field.field` is a pointer to a member, so one row reads its value from whichever settings
    // are passed in. Long Press has words of its own and is not marked as a switch. A 7 in a
    // switch is shown as "7".
    const int value = settings.*field.field;
    // The check buttons and the radio pair store 0 and 1; any other byte is shown as it is.
    if (field.field == &Settings::var_global_long_press && (value == 0 || value == 1))
        return value ? QStringLiteral("long") : QStringLiteral("short");
    if (field.isSwitch && (value == 0 || value == 1))
        return onOff(value);
    return QString::number(value);
}

// The first Pedrin entry alone decides; the types of the others are not looked at.
bool inputIsPedal(const Model &model) { return model.ias[MAX2].cmd[0].type == TYPE_NONE; }

// `pedrin` changes only the gear lookup; the command's own words are the same for a button and a
// Pedrin entry.
QString commandLine(const Cmd &cmd, const Settings &settings, const GearLibrary *gear, bool pedrin)
{
    const QString words = commandWords(cmd).toString();
    return gear ? words + gearSuffix(commandGearWords(cmd, settings, *gear, pedrin)) : words;
}

ButtonWords buttonWords(const Model &model, int button, const GearLibrary *gear)
{
    // `button` has to be 0 to MAX2 - 1, since the entries from MAX2 on are the Pedrin actions.
    const IA &ia = model.ias[button];
    ButtonWords w;
    w.button = button;
    w.heading = QStringLiteral("IA %1 %2 (switch %3)").arg(iaNumber(button)).arg(quoted(ia.name)).arg(button % 6 + 1);
    w.details = QStringLiteral("LED %1, %2, steps %3").arg(colourName(ia.color), groupWords(ia.group), onOff(ia.steps));
    // Empty slots are left out, but the others keep their slot number: with slots 1 and 3 in use
    // the lines start with "1: " and "3: ".
    for (int j = 0; j < SLOTS; ++j)
        if (ia.cmd[j].type != TYPE_NONE)
            w.commands << QStringLiteral("%1: %2").arg(j + 1).arg(commandLine(ia.cmd[j], model.settings, gear));
    return w;
}

QString pageHeading(const Model &model, int page)
{
    const PageRecord &p = model.pages[page];
    return QStringLiteral("Page %1 %2 (LED %3)").arg(page + 1).arg(quoted(p.name), colourName(p.color));
}

QStringList inputWords(const Model &model, const GearLibrary *gear)
{
    QStringList lines;
    // The first line names the mode and settingsText takes its heading from it, so the list must
    // not be empty. Only the mode in use is listed, while settingsDifferences compares the pedal
    // options and the Pedrin entries alike.
    if (inputIsPedal(model)) {
        lines << QStringLiteral("Act as Expr. Pedal");
        for (const OptionField &f : optionFields()) {
            if (QLatin1String(f.section) != QLatin1String("Exp. Input"))
                continue;
            QString line = QStringLiteral("%1: %2").arg(QLatin1String(f.label), optionValueWords(f, model.settings));
            // The cc lines carry the names of what the pedal drives.
            if (gear && f.field == &Settings::var_exp1_cc)
                line += gearSuffix(expressionPedalGearWords(model.settings, *gear));
            else if (gear && f.field == &Settings::var_auto1_cc)
                line += gearSuffix(autoOnGearWords(model.settings, *gear));
            lines << line;
        }
        return lines;
    }
    lines << QStringLiteral("Pedrin");
    for (int k = 0; k < PEDRIN_ACTIONS; ++k) {
        const IA &ia = model.ias[MAX2 + k];
        lines << QStringLiteral("%1 %2: %3")
                     .arg(QLatin1String(kPedrinActionNames[k]), quoted(ia.name),
                          commandLine(ia.cmd[0], model.settings, gear, true));
    }
    return lines;
}

QStringList globalWords(const Model &model)
{
    QStringList lines;
    for (const OptionField &f : optionFields())
        if (QLatin1String(f.section) == QLatin1String("Global"))
            lines << QStringLiteral("%1: %2").arg(QLatin1String(f.label), optionValueWords(f, model.settings));
    return lines;
}

QString settingsText(const Model &model, const GearLibrary *gear)
{
    QStringList out;
    for (int page = 0; page < PAGES; ++page) {
        out << pageHeading(model, page);
        // Buttons are numbered straight through the pages, six to a page, so page index 1 covers 6
        // to 11.
        for (int b = page * 6; b < page * 6 + 6; ++b) {
            const ButtonWords w = buttonWords(model, b, gear);
            out << QStringLiteral("  %1: %2").arg(w.heading, w.details);
            if (w.commands.isEmpty())
                out << QStringLiteral("    no commands");
            for (const QString &c : w.commands)
                out << QStringLiteral("    ") + c;
        }
        out << QString();
    }
    const QStringList input = inputWords(model, gear);
    // The mode goes on the heading line and the loop starts at 1 so as not to repeat it.
    out << QStringLiteral("Exp. Input: ") + input.first();
    for (int i = 1; i < input.size(); ++i)
        out << QStringLiteral("  ") + input[i];
    out << QString() << QStringLiteral("Global");
    for (const QString &line : globalWords(model))
        out << QStringLiteral("  ") + line;
    // join puts breaks only between the lines, so the last one gets its own.
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace bq
