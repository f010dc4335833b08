/*
 * Writes buttons as JSON text and reads JSON back through Reader, which turns the first bad value
 * into a message with its path. A failure sticks: once problem is filled, the checks record
 * nothing more and hand back values that mean nothing. A caller can therefore read many fields in
 * a row and ask failed() once, but must ask before using any of them. document() comes first and
 * settles format, version and field list; the other readers then take the parts of the object it
 * returns.
 */
#include "json_fields.h"
#include "settings_words.h"

#include <QJsonDocument>
#include <cmath>

namespace bq::json {

namespace {

// A name's position here becomes the colour number that Reader::colour() returns, so the order has
// to stay that of kleuren.
QStringList colourNames()
{
    QStringList names;
    for (const char *n : kleuren)
        names << QLatin1String(n);
    return names;
}

} // namespace

// ---- Writing.

QString string(const QString &text)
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

// The value goes in as it stands, so a text must pass through string() first: field("name",
// string("A")) gives "name": "A". Numbers, true and false go in bare.
QString field(const char *name, const QString &value) { return string(QLatin1String(name)) + QStringLiteral(": ") + value; }
QString field(const char *name, int value) { return field(name, QString::number(value)); }

QString command(const Cmd &cmd)
{
    const QString name = commandName(cmd.type);
    // A code without a name is kept as its number under "code", so it is not lost.
    // Reader::command() insists on the same choice between the two keys.
    const QString head = name.isEmpty() ? field("code", cmd.type) : field("command", string(name));
    return QStringLiteral("{%1, %2, %3}").arg(head, field("cc", cmd.cc), field("ch", cmd.ch));
}

QString buttonFields(const IA &ia, const QString &indent)
{
    QStringList commands;
    for (const Cmd &cmd : ia.cmd)
        commands << indent + QStringLiteral("  ") + command(cmd);
    // The first line has no indent, as the caller has already placed it. All six texts go into one
    // arg() call; with chained calls a "%2" inside a button's name would itself be replaced.
    return QStringLiteral("%1, %2, %3, %4,\n%5\"commands\": [\n%6\n%5]")
        .arg(field("name", string(ia.name)), field("led", string(colourName(ia.color))), field("group", ia.group),
             field("steps", ia.steps ? QStringLiteral("true") : QStringLiteral("false")), indent,
             commands.join(QStringLiteral(",\n")));
}

// Readers build their list of required fields from this, so it must name exactly the keys that
// buttonFields() writes.
QStringList buttonFieldNames() { return {"name", "led", "group", "steps", "commands"}; }

// ---- Reading.

void Reader::fail(const QString &path, const QString &why)
{
    // The first problem wins, as later ones may only follow from it.
    if (problem.isEmpty())
        problem = path + QStringLiteral(": ") + why;
}

bool Reader::object(const QJsonValue &value, const QString &path, const QStringList &fields)
{
    if (failed())
        return false;
    if (!value.isObject()) {
        fail(path, QStringLiteral("is not an object"));
        return false;
    }
    const QJsonObject o = value.toObject();
    // Missing fields are looked for before unknown ones, so a file with "leds" for "led" is told
    // that "led" is missing.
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

std::optional<QJsonArray> Reader::array(const QJsonValue &value, const QString &path, int size)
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

int Reader::number(const QJsonValue &value, const QString &path, int min, int max)
{
    if (failed())
        return 0;
    const double d = value.toDouble();
    if (!value.isDouble() || std::floor(d) != d) {
        fail(path, QStringLiteral("%1 is not a whole number").arg(shown(value)));
        return 0;
    }
    // Tested while still a double, because casting a number beyond int's range is undefined.
    if (d < min || d > max) {
        fail(path, QStringLiteral("%1 is not %2..%3").arg(shown(value)).arg(min).arg(max));
        return 0;
    }
    return static_cast<int>(d);
}

bool Reader::boolean(const QJsonValue &value, const QString &path)
{
    // No early return is needed: toBool() gives false for a value of another type.
    if (!failed() && !value.isBool())
        fail(path, QStringLiteral("%1 is not true or false").arg(shown(value)));
    return value.toBool();
}

QString Reader::name(const QJsonValue &value, const QString &path, int chars)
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
    // Only ASCII is left by now, so size() counts real characters.
    if (text.size() > chars)
        fail(path, QStringLiteral("%1 is longer than %2 characters").arg(shown(value)).arg(chars));
    return text;
}

int Reader::choice(const QJsonValue &value, const QString &path, const QStringList &choices)
{
    if (failed())
        return 0;
    // The match is exact, including upper and lower case. A value that is not a text and a text
    // that is not in the list both end as -1.
    const int at = value.isString() ? choices.indexOf(value.toString()) : -1;
    if (at < 0)
        fail(path, QStringLiteral("%1 is not one of %2").arg(shown(value), choices.join(QStringLiteral(", "))));
    // A failure returns 0 and not -1, so the result can still index a list that has entries.
    return at < 0 ? 0 : at;
}

// Places count from 1 in the file, so the third entry must hold 3. When number() fails it returns
// 0, and the failed() test keeps that from being compared.
void Reader::position(const QJsonValue &value, const QString &path, int expected)
{
    const int n = number(value, path, 1, 255);
    if (!failed() && n != expected)
        fail(path, QStringLiteral("%1 does not match its place in the list, which is %2").arg(n).arg(expected));
}

int Reader::colour(const QJsonValue &value, const QString &path) { return choice(value, path, colourNames()); }

Cmd Reader::command(const QJsonValue &value, const QString &path, int maxCode)
{
    Cmd cmd;
    if (failed())
        return cmd;
    // The key that is present picks the field list to check against. With both keys object()
    // refuses "code" as unknown, and with neither it reports "code" as missing.
    const bool named = value.toObject().contains(QStringLiteral("command"));
    if (!object(value, path,
                {named ? QStringLiteral("command") : QStringLiteral("code"), QStringLiteral("cc"), QStringLiteral("ch")}))
        return cmd;
    const QJsonObject o = value.toObject();
    if (named) {
        const QJsonValue text = o.value(QStringLiteral("command"));
        cmd.type = text.isString() ? commandCode(text.toString()) : -1;
        if (cmd.type < 0)
            fail(join(path, QStringLiteral("command")), QStringLiteral("%1 is not the name of a command").arg(shown(text)));
    } else {
        const QString where = join(path, QStringLiteral("code"));
        cmd.type = number(o.value(QStringLiteral("code")), where, 0, maxCode);
        // One spelling per command: a code with a name is written by its name.
        if (!failed() && !commandName(cmd.type).isEmpty())
            fail(where, QStringLiteral("%1 is \"%2\"; write {\"command\": \"%2\", ...}").arg(cmd.type).arg(commandName(cmd.type)));
    }
    cmd.cc = number(o.value(QStringLiteral("cc")), join(path, QStringLiteral("cc")));
    cmd.ch = number(o.value(QStringLiteral("ch")), join(path, QStringLiteral("ch")));
    return cmd;
}

// ia is filled field by field and is left incomplete after a failure, so pass in a scratch value
// and use it only when failed() is false.
void Reader::buttonFields(const QJsonObject &o, const QString &path, IA &ia)
{
    ia.name = name(o.value("name"), join(path, "name"), kButtonNameChars);
    ia.color = colour(o.value("led"), join(path, "led"));
    ia.group = number(o.value("group"), join(path, "group"), 0, 4);
    ia.steps = boolean(o.value("steps"), join(path, "steps"));
    const QString commandsPath = join(path, "commands");
    const auto commands = array(o.value("commands"), commandsPath, SLOTS);
    // commands is empty when array() refused the value, and then no slot is read; otherwise it has
    // exactly SLOTS entries and each index is in range.
    for (int j = 0; commands && j < SLOTS; ++j)
        ia.cmd[j] = command(commands->at(j), at(commandsPath, j), 255);
}

std::optional<QJsonObject> Reader::document(const QByteArray &json, const QStringList &fields, const char *format,
                                            int version)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        // Set directly and not through fail(), as text that does not parse has no path to name.
        problem = QStringLiteral("This is not JSON: %1 at character %2").arg(error.errorString()).arg(error.offset);
        return std::nullopt;
    }
    // A list at the top is passed on as well, so that object() can report it as not being an
    // object.
    const QJsonValue root = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    // A file of another of our kinds says so first, whatever else differs.
    if (root.toObject().value("format").isString())
        choice(root.toObject().value("format"), QStringLiteral("format"), {QLatin1String(format)});
    if (!object(root, QString(), fields)) {
        // The root has an empty path, so its message starts with a bare colon: ": is not an
        // object" becomes "The JSON is not an object".
        if (problem.startsWith(QStringLiteral(": ")))
            problem = QStringLiteral("The JSON") + problem.mid(1);
        return std::nullopt;
    }
    const QJsonObject o = root.toObject();
    // Asked again because the check above skips a format that is not a text; {"format": 5} is
    // caught here.
    choice(o.value("format"), QStringLiteral("format"), {QLatin1String(format)});
    if (!failed() && o.value("version") != QJsonValue(version))
        fail(QStringLiteral("version"),
             QStringLiteral("%1 is not a version this editor reads (%2)").arg(shown(o.value("version"))).arg(version));
    if (failed())
        return std::nullopt;
    return o;
}

// An empty path stands for the root, so "led" stays "led", while "buttons[3]" and "cc" give
// "buttons[3].cc".
QString Reader::join(const QString &path, const QString &f) { return path.isEmpty() ? f : path + QLatin1Char('.') + f; }
QString Reader::at(const QString &path, int i) { return QStringLiteral("%1[%2]").arg(path).arg(i); }

QString Reader::shown(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String: {
        // A huge text is shown by its start: a message is for reading.
        const QString text = value.toString();
        // Cut before quoting, so no escape is split and the closing quote is kept.
        return string(text.size() > 40 ? text.left(40) + QStringLiteral("...") : text);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // 17 digits tell any two doubles apart. With the default of 6, a refused 255.0000001 would
        // be shown as 255 and the message would make no sense.
        return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    default:
        return QStringLiteral("an object");
    }
}

} // namespace bq::json
