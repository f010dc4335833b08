#include "settings_json.h"
#include "model/catalogue.h"
#include "settings_words.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cmath>
#include <optional>

namespace bq {

const char *const kSettingsFormat = "brisko-quarnel-settings";

namespace {

constexpr int kButtonNameChars = 4;
constexpr int kPageNameChars = 12;
constexpr int kPedrinNameChars = 8;

// ---- Writing: by hand, so the fields keep the order a reader expects.

QString jsonString(const QString &text)
{
    QString s = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            s += QLatin1Char('\\') + c;
        else if (c.unicode() < 0x20)
            s += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            s += c;
    }
    return s + QLatin1Char('"');
}

QString field(const char *name, const QString &value) { return jsonString(QLatin1String(name)) + QStringLiteral(": ") + value; }
QString field(const char *name, int value) { return field(name, QString::number(value)); }

QString commandJson(const Cmd &cmd)
{
    const QString name = commandName(cmd.type);
    const QString head = name.isEmpty() ? field("code", cmd.type) : field("command", jsonString(name));
    return QStringLiteral("{%1, %2, %3}").arg(head, field("cc", cmd.cc), field("ch", cmd.ch));
}

QString optionsJson(const Settings &settings, const char *section, const QString &indent)
{
    QStringList lines;
    for (const OptionField &f : optionFields())
        if (QLatin1String(f.section) == QLatin1String(section))
            lines << indent + field(f.jsonName, settings.*f.field);
    return QStringLiteral("{\n") + lines.join(QStringLiteral(",\n")) + QLatin1Char('\n') + indent.left(indent.size() - 2)
        + QLatin1Char('}');
}

// ---- Reading: each step checks one value at one path and keeps the first problem.

class Reader {
public:
    QString problem;
    bool failed() const { return !problem.isEmpty(); }
    void fail(const QString &path, const QString &why)
    {
        if (problem.isEmpty())
            problem = path + QStringLiteral(": ") + why;
    }

    // The object at `path` with exactly these fields.
    bool object(const QJsonValue &value, const QString &path, const QStringList &fields)
    {
        if (failed())
            return false;
        if (!value.isObject()) {
            fail(path, QStringLiteral("is not an object"));
            return false;
        }
        const QJsonObject o = value.toObject();
        for (const QString &f : fields)
            if (!o.contains(f)) {
                fail(join(path, f), QStringLiteral("is missing"));
                return false;
            }
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!fields.contains(it.key())) {
                fail(join(path, it.key()), QStringLiteral("is not a field of this format"));
                return false;
            }
        return true;
    }

    std::optional<QJsonArray> array(const QJsonValue &value, const QString &path, int size)
    {
        if (failed())
            return std::nullopt;
        if (!value.isArray()) {
            fail(path, QStringLiteral("is not a list"));
            return std::nullopt;
        }
        if (value.toArray().size() != size) {
            fail(path, QStringLiteral("has %1 entries, not %2").arg(value.toArray().size()).arg(size));
            return std::nullopt;
        }
        return value.toArray();
    }

    int number(const QJsonValue &value, const QString &path, int min = 0, int max = 255)
    {
        if (failed())
            return 0;
        const double d = value.toDouble();
        if (!value.isDouble() || std::floor(d) != d) {
            fail(path, QStringLiteral("%1 is not a whole number").arg(shown(value)));
            return 0;
        }
        if (d < min || d > max) {
            fail(path, QStringLiteral("%1 is not %2..%3").arg(shown(value)).arg(min).arg(max));
            return 0;
        }
        return static_cast<int>(d);
    }

    bool boolean(const QJsonValue &value, const QString &path)
    {
        if (!failed() && !value.isBool())
            fail(path, QStringLiteral("%1 is not true or false").arg(shown(value)));
        return value.toBool();
    }

    QString name(const QJsonValue &value, const QString &path, int chars)
    {
        if (failed())
            return {};
        if (!value.isString()) {
            fail(path, QStringLiteral("%1 is not a text").arg(shown(value)));
            return {};
        }
        const QString text = value.toString();
        for (const QChar c : text)
            if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
                fail(path, QStringLiteral("%1 holds a character that is not printable ASCII").arg(shown(value)));
                return {};
            }
        if (text.size() > chars)
            fail(path, QStringLiteral("%1 is longer than %2 characters").arg(shown(value)).arg(chars));
        return text;
    }

    // A text that must be one of `choices`; returns its position.
    int choice(const QJsonValue &value, const QString &path, const QStringList &choices)
    {
        if (failed())
            return 0;
        const int at = value.isString() ? choices.indexOf(value.toString()) : -1;
        if (at < 0)
            fail(path, QStringLiteral("%1 is not one of %2").arg(shown(value), choices.join(QStringLiteral(", "))));
        return at < 0 ? 0 : at;
    }

    // A number that the position in its list fixes.
    void position(const QJsonValue &value, const QString &path, int expected)
    {
        const int n = number(value, path, 1, 255);
        if (!failed() && n != expected)
            fail(path, QStringLiteral("%1 does not match its place in the list, which is %2").arg(n).arg(expected));
    }

    static QString join(const QString &path, const QString &f) { return path.isEmpty() ? f : path + QLatin1Char('.') + f; }
    static QString at(const QString &path, int i) { return QStringLiteral("%1[%2]").arg(path).arg(i); }

    static QString shown(const QJsonValue &value)
    {
        switch (value.type()) {
        case QJsonValue::String:
            return jsonString(value.toString());
        case QJsonValue::Bool:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::Double:
            return QString::number(value.toDouble(), 'g', 17);
        case QJsonValue::Null:
            return QStringLiteral("null");
        case QJsonValue::Array:
            return QStringLiteral("a list");
        default:
            return QStringLiteral("an object");
        }
    }
};

QStringList colourNames()
{
    QStringList names;
    for (const char *n : kleuren)
        names << QLatin1String(n);
    return names;
}

Cmd readCommand(Reader &r, const QJsonValue &value, const QString &path, int maxCode)
{
    Cmd cmd;
    if (r.failed())
        return cmd;
    const bool named = value.toObject().contains(QStringLiteral("command"));
    if (!r.object(value, path, {named ? QStringLiteral("command") : QStringLiteral("code"), QStringLiteral("cc"),
                                QStringLiteral("ch")}))
        return cmd;
    const QJsonObject o = value.toObject();
    if (named) {
        const QJsonValue text = o.value(QStringLiteral("command"));
        cmd.type = text.isString() ? commandCode(text.toString()) : -1;
        if (cmd.type < 0)
            r.fail(Reader::join(path, QStringLiteral("command")),
                   QStringLiteral("%1 is not the name of a command").arg(Reader::shown(text)));
    } else {
        const QString where = Reader::join(path, QStringLiteral("code"));
        cmd.type = r.number(o.value(QStringLiteral("code")), where, 0, maxCode);
        // One spelling per command: a code with a name is written by its name.
        if (!r.failed() && !commandName(cmd.type).isEmpty())
            r.fail(where, QStringLiteral("%1 is \"%2\"; write {\"command\": \"%2\", ...}").arg(cmd.type).arg(commandName(cmd.type)));
    }
    cmd.cc = r.number(o.value(QStringLiteral("cc")), Reader::join(path, QStringLiteral("cc")));
    cmd.ch = r.number(o.value(QStringLiteral("ch")), Reader::join(path, QStringLiteral("ch")));
    return cmd;
}

void readButtons(Reader &r, const QJsonValue &value, Model &model)
{
    const auto list = r.array(value, QStringLiteral("buttons"), MAX2);
    for (int n = 0; list && n < MAX2 && !r.failed(); ++n) {
        const QString path = Reader::at(QStringLiteral("buttons"), n);
        const QJsonValue v = list->at(n);
        if (!r.object(v, path, {"page", "switch", "name", "led", "group", "steps", "commands"}))
            return;
        const QJsonObject o = v.toObject();
        IA &ia = model.ias[n];
        r.position(o.value("page"), path + ".page", n / 6 + 1);
        r.position(o.value("switch"), path + ".switch", n % 6 + 1);
        ia.name = r.name(o.value("name"), path + ".name", kButtonNameChars);
        ia.color = r.choice(o.value("led"), path + ".led", colourNames());
        ia.group = r.number(o.value("group"), path + ".group", 0, 4);
        ia.steps = r.boolean(o.value("steps"), path + ".steps");
        const auto commands = r.array(o.value("commands"), path + ".commands", SLOTS);
        for (int j = 0; commands && j < SLOTS; ++j)
            ia.cmd[j] = readCommand(r, commands->at(j), Reader::at(path + ".commands", j), 255);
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
        model.pages[p].name = r.name(o.value("name"), path + ".name", kPageNameChars);
        model.pages[p].color = r.choice(o.value("led"), path + ".led", colourNames());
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
        r.choice(o.value("action"), path + ".action", {QLatin1String(kPedrinActionNames[k])});
        IA &ia = model.ias[MAX2 + k];
        ia.name = r.name(o.value("name"), path + ".name", kPedrinNameChars);
        // A Pedrin type above the highest code would read back as "none".
        ia.cmd[0] = readCommand(r, o.value("command"), path + ".command", TYPE_MAX);
    }
}

void readOptions(Reader &r, const QJsonValue &value, const char *key, const char *section, Settings &settings)
{
    QStringList names;
    for (const OptionField &f : optionFields())
        if (QLatin1String(f.section) == QLatin1String(section))
            names << QLatin1String(f.jsonName);
    const QString path = QLatin1String(key);
    if (!r.object(value, path, names))
        return;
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
        const IA &ia = model.ias[n];
        QStringList commands;
        for (const Cmd &cmd : ia.cmd)
            commands << QStringLiteral("        ") + commandJson(cmd);
        buttons << QStringLiteral("    {\n      %1, %2, %3, %4, %5, %6,\n      \"commands\": [\n%7\n      ]\n    }")
                       .arg(field("page", n / 6 + 1), field("switch", n % 6 + 1), field("name", jsonString(ia.name)),
                            field("led", jsonString(colourName(ia.color))), field("group", ia.group),
                            field("steps", ia.steps ? QStringLiteral("true") : QStringLiteral("false")),
                            commands.join(QStringLiteral(",\n")));
    }
    QStringList pages;
    for (int p = 0; p < PAGES; ++p)
        pages << QStringLiteral("    {%1, %2, %3}")
                     .arg(field("page", p + 1), field("name", jsonString(model.pages[p].name)),
                          field("led", jsonString(colourName(model.pages[p].color))));
    QStringList pedrin;
    for (int k = 0; k < PEDRIN_ACTIONS; ++k) {
        const IA &ia = model.ias[MAX2 + k];
        pedrin << QStringLiteral("    {%1, %2, %3}")
                      .arg(field("action", jsonString(QLatin1String(kPedrinActionNames[k]))),
                           field("name", jsonString(ia.name)), field("command", commandJson(ia.cmd[0])));
    }
    const QString text =
        QStringLiteral("{\n  %1,\n  %2,\n  \"buttons\": [\n%3\n  ],\n  \"pages\": [\n%4\n  ],\n  \"pedrin\": [\n%5\n  ],\n"
                       "  %6,\n  %7\n}\n")
            .arg(field("format", jsonString(QLatin1String(kSettingsFormat))), field("version", kSettingsFormatVersion),
                 buttons.join(QStringLiteral(",\n")), pages.join(QStringLiteral(",\n")),
                 pedrin.join(QStringLiteral(",\n")), field("expression", optionsJson(model.settings, "Exp. Input", QStringLiteral("    "))),
                 field("global", optionsJson(model.settings, "Global", QStringLiteral("    "))));
    return text.toUtf8();
}

QString settingsFromJson(const QByteArray &json, Model &model)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("This is not JSON: %1 at character %2").arg(error.errorString()).arg(error.offset);
    Reader r;
    const QJsonValue root = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    if (!r.object(root, QString(), {"format", "version", "buttons", "pages", "pedrin", "expression", "global"}))
        return r.problem.startsWith(QStringLiteral(": ")) ? QStringLiteral("The JSON") + r.problem.mid(1) : r.problem;
    const QJsonObject o = root.toObject();
    r.choice(o.value("format"), QStringLiteral("format"), {QLatin1String(kSettingsFormat)});
    if (!r.failed() && o.value("version") != QJsonValue(kSettingsFormatVersion))
        r.fail(QStringLiteral("version"),
               QStringLiteral("%1 is not a version this editor reads (%2)").arg(Reader::shown(o.value("version"))).arg(kSettingsFormatVersion));
    Model read;
    readButtons(r, o.value("buttons"), read);
    readPages(r, o.value("pages"), read);
    readPedrin(r, o.value("pedrin"), read);
    readOptions(r, o.value("expression"), "expression", "Exp. Input", read.settings);
    readOptions(r, o.value("global"), "global", "Global", read.settings);
    if (r.failed())
        return r.problem;
    read.settings.var_exp1_auto_onoff = read.settings.var_auto1_cc == 0 ? 0 : 1;
    model.ias = read.ias;
    model.pages = read.pages;
    model.settings = read.settings;
    return {};
}

} // namespace bq
