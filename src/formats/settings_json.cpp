/*
 * Turns a model into JSON text and back. Writing puts the text together by hand, which fixes the
 * key order and the line layout. Reading parses the text and gives each section to a function of
 * its own, all of them reporting to one shared Reader. They fill a fresh model, whose parts go to
 * the caller only when nothing has failed. The two option sections follow optionFields in both
 * directions, so a row added there in one of these sections is written and read without a change
 * here.
 */
#include "settings_json.h"
#include "json_fields.h"
#include "model/catalogue.h"
#include "settings_words.h"

#include <QStringList>

namespace bq {

const char *const kSettingsFormat = "brisko-quarnel-settings";

namespace {

using json::field;
using json::Reader;

QString optionsJson(const Settings &settings, const char *section, const QString &indent)
{
    // `indent` belongs to the inner lines; the closing brace stands two characters further left,
    // so four spaces here put it after two.
    QStringList lines;
    for (const OptionField &f : optionFields())
        if (QLatin1String(f.section) == QLatin1String(section))
            lines << indent + field(f.jsonName, settings.*f.field);
    return QStringLiteral("{\n") + lines.join(QStringLiteral(",\n")) + QLatin1Char('\n') + indent.left(indent.size() - 2)
        + QLatin1Char('}');
}

void readButtons(Reader &r, const QJsonValue &value, Model &model)
{
    // When the array check gives nothing the loop is skipped, and a problem in one entry ends it
    // before the next.
    const auto list = r.array(value, QStringLiteral("buttons"), MAX2);
    for (int n = 0; list && n < MAX2 && !r.failed(); ++n) {
        const QString path = Reader::at(QStringLiteral("buttons"), n);
        const QJsonValue v = list->at(n);
        if (!r.object(v, path, QStringList{"page", "switch"} + json::buttonFieldNames()))
            return;
        const QJsonObject o = v.toObject();
        // The place in the array decides which button an entry fills; page and switch are only
        // checked against it. Entry 8 has to say page 8 / 6 + 1 = 2 and switch 8 % 6 + 1 = 3.
        r.position(o.value("page"), path + ".page", n / 6 + 1);
        r.position(o.value("switch"), path + ".switch", n % 6 + 1);
        r.buttonFields(o, path, model.ias[n]);
    }
}

void readPages(Reader &r, const QJsonValue &value, Model &model)
{
    const auto list = r.array(value, QStringLiteral("pages"), PAGES);
    for (int p = 0; list && p < PAGES && !r.failed(); ++p) {
        const QString path = Reader::at(QStringLiteral("pages"), p);
        if (!r.object(list->at(p), path, {"page", "name", "led"}))
            return;
        const QJsonObject o = list->at(p).toObject();
        r.position(o.value("page"), path + ".page", p + 1);
        model.pages[p].name = r.name(o.value("name"), path + ".name", json::kPageNameChars);
        model.pages[p].color = r.colour(o.value("led"), path + ".led");
    }
}

void readPedrin(Reader &r, const QJsonValue &value, Model &model)
{
    const auto list = r.array(value, QStringLiteral("pedrin"), PEDRIN_ACTIONS);
    for (int k = 0; list && k < PEDRIN_ACTIONS && !r.failed(); ++k) {
        const QString path = Reader::at(QStringLiteral("pedrin"), k);
        if (!r.object(list->at(k), path, {"action", "name", "command"}))
            return;
        const QJsonObject o = list->at(k).toObject();
        // The one text allowed is the action of this position, so entries cannot trade places.
        r.choice(o.value("action"), path + ".action", {QLatin1String(kPedrinActionNames[k])});
        IA &ia = model.ias[MAX2 + k];
        ia.name = r.name(o.value("name"), path + ".name", json::kPedrinNameChars);
        // A Pedrin type above the highest code would read back as "none".
        ia.cmd[0] = r.command(o.value("command"), path + ".command", TYPE_MAX);
    }
}

void readOptions(Reader &r, const QJsonValue &value, const char *key, const char *section, Settings &settings)
{
    // The section's keys are collected first, so an object that does not fit them is refused
    // before a number is read.
    QStringList names;
    for (const OptionField &f : optionFields())
        if (QLatin1String(f.section) == QLatin1String(section))
            names << QLatin1String(f.jsonName);
    const QString path = QLatin1String(key);
    if (!r.object(value, path, names))
        return;
    // There is no stop on a failure here: the numbers land in a model that settingsFromJson drops
    // once a problem is set.
    for (const OptionField &f : optionFields())
        if (QLatin1String(f.section) == QLatin1String(section))
            settings.*f.field = r.number(value.toObject().value(QLatin1String(f.jsonName)),
                                         Reader::join(path, QLatin1String(f.jsonName)));
}

} // namespace

QByteArray settingsJson(const Model &model)
{
    QStringList buttons;
    for (int n = 0; n < MAX2; ++n) {
        // One arg call with all three texts fills the markers in a single pass, so a "%1" inside a
        // button name stays as it is.
        buttons << QStringLiteral("    {\n      %1, %2, %3\n    }")
                       .arg(field("page", n / 6 + 1), field("switch", n % 6 + 1),
                            json::buttonFields(model.ias[n], QStringLiteral("      ")));
    }
    QStringList pages;
    for (int p = 0; p < PAGES; ++p)
        pages << QStringLiteral("    {%1, %2, %3}")
                     .arg(field("page", p + 1), field("name", json::string(model.pages[p].name)),
                          field("led", json::string(colourName(model.pages[p].color))));
    QStringList pedrin;
    for (int k = 0; k < PEDRIN_ACTIONS; ++k) {
        const IA &ia = model.ias[MAX2 + k];
        pedrin << QStringLiteral("    {%1, %2, %3}")
                      .arg(field("action", json::string(QLatin1String(kPedrinActionNames[k]))),
                           field("name", json::string(ia.name)), field("command", json::command(ia.cmd[0])));
    }
    // Again one call for all seven markers, since the texts put in carry names of buttons and
    // pages.
    const QString text =
        QStringLiteral("{\n  %1,\n  %2,\n  \"buttons\": [\n%3\n  ],\n  \"pages\": [\n%4\n  ],\n  \"pedrin\": [\n%5\n  ],\n"
                       "  %6,\n  %7\n}\n")
            .arg(field("format", json::string(QLatin1String(kSettingsFormat))), field("version", kSettingsFormatVersion),
                 buttons.join(QStringLiteral(",\n")), pages.join(QStringLiteral(",\n")),
                 pedrin.join(QStringLiteral(",\n")), field("expression", optionsJson(model.settings, "Exp. Input", QStringLiteral("    "))),
                 field("global", optionsJson(model.settings, "Global", QStringLiteral("    "))));
    return text.toUtf8();
}

QString settingsFromJson(const QByteArray &json, Model &model)
{
    Reader r;
    const std::optional<QJsonObject> root =
        r.document(json, {"format", "version", "buttons", "pages", "pedrin", "expression", "global"}, kSettingsFormat,
                   kSettingsFormatVersion);
    if (!root)
        return r.problem;
    const QJsonObject &o = *root;
    // Starting from a fresh model gives whatever the JSON has no key for, such as the LED of a
    // Pedrin entry, its start-up value and not the caller's.
    Model read;
    // The order of these calls decides which problem is reported when there are several: one in
    // the buttons comes before one in the pages.
    readButtons(r, o.value("buttons"), read);
    readPages(r, o.value("pages"), read);
    readPedrin(r, o.value("pedrin"), read);
    readOptions(r, o.value("expression"), "expression", "Exp. Input", read.settings);
    readOptions(r, o.value("global"), "global", "Global", read.settings);
    if (r.failed())
        return r.problem;
    // The format has no key for this state, so it is derived from the cc: 0 gives 0, 11 gives 1.
    // It has to be set before the settings are copied out.
    read.settings.var_exp1_auto_onoff = read.settings.var_auto1_cc == 0 ? 0 : 1;
    // The caller's model is first touched here, after the last check, which is what leaves it
    // unchanged on a problem.
    model.ias = read.ias;
    model.pages = read.pages;
    model.settings = read.settings;
    return {};
}

} // namespace bq
