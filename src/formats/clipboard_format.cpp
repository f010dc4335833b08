/*
 * Turns a button or a page into compact JSON for the clipboard and back, and into lines of text
 * for reading. Writers build an object and let payload() add the format and version; readers have
 * body() check those two first and then check the fields one by one. A reader returns a value only
 * when every field it looks up has passed, so the caller gets a whole button or page or nothing.
 */
#include "clipboard_format.h"
#include "settings_words.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace bq {

const char *const BUTTON_MIME_TYPE = "application/x-brisko-quarnel-button";
const char *const PAGE_MIME_TYPE = "application/x-brisko-quarnel-page";

namespace {

const QString kFormat = QStringLiteral("format");
const QString kVersion = QStringLiteral("version");

// A stored byte; anything else did not come from an editor's model.
std::optional<int> byteField(const QJsonValue &v, int highest = 255)
{
    if (!v.isDouble())
        return std::nullopt;
    // Range first: a number beyond int has no int to compare with.
    const double d = v.toDouble();
    // Written as a negated range so that a NaN would fail too. With the default limit 255 passes
    // and 256 does not; 12.5 fails because its floor is 12.
    if (!(d >= 0 && d <= highest) || d != std::floor(d))
        return std::nullopt;
    return static_cast<int>(d);
}

// The keys must stay the ones buttonFromObject() looks up. A command is a bare list whose order,
// type then cc then ch, is its only labelling.
QJsonObject buttonObject(const IA &ia)
{
    QJsonArray commands;
    for (const Cmd &c : ia.cmd)
        commands.append(QJsonArray{c.type, c.cc, c.ch});
    return {{QStringLiteral("name"), ia.name},   {QStringLiteral("color"), ia.color},
            {QStringLiteral("group"), ia.group}, {QStringLiteral("steps"), ia.steps},
            {QStringLiteral("commands"), commands}};
}

// Extra fields are ignored, but a missing one is refused: its value is undefined, which fails the
// type checks, and missing commands read as an empty list of the wrong size.
std::optional<IA> buttonFromObject(const QJsonObject &o)
{
    const QJsonValue name = o.value(QStringLiteral("name"));
    const QJsonValue steps = o.value(QStringLiteral("steps"));
    const QJsonArray commands = o.value(QStringLiteral("commands")).toArray();
    const auto color = byteField(o.value(QStringLiteral("color")), COLOURS - 1);
    const auto group = byteField(o.value(QStringLiteral("group")), 4);
    if (!name.isString() || name.toString().size() > 4 || !steps.isBool() || !color || !group ||
        commands.size() != SLOTS)
        return std::nullopt;
    IA ia;
    ia.name = name.toString();
    ia.steps = steps.toBool();
    ia.color = *color;
    ia.group = *group;
    for (int s = 0; s < SLOTS; ++s) {
        // toArray() gives an empty list for a value of another type, so the size test below
        // refuses that as well.
        const QJsonArray c = commands.at(s).toArray();
        if (c.size() != 3)
            return std::nullopt;
        const auto type = byteField(c.at(0)), cc = byteField(c.at(1)), ch = byteField(c.at(2));
        if (!type || !cc || !ch)
            return std::nullopt;
        ia.cmd[s] = Cmd{*type, *cc, *ch};
    }
    return ia;
}

// The body comes by value, so the format and version go into this function's own copy.
QByteArray payload(const char *format, QJsonObject body)
{
    body.insert(kFormat, QLatin1String(format));
    body.insert(kVersion, CLIPBOARD_FORMAT_VERSION);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// The object of a payload in our format and version, or nothing.
std::optional<QJsonObject> body(const QByteArray &payload, const char *format)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    // A missing format reads as an empty text and fails the first test. The version is compared as
    // a JSON value, so the text "1" does not pass for the number 1.
    if (o.value(kFormat).toString() != QLatin1String(format) || o.value(kVersion) != CLIPBOARD_FORMAT_VERSION)
        return std::nullopt;
    return o;
}

QStringList buttonLines(const IA &ia)
{
    QStringList lines{QStringLiteral("name: %1").arg(ia.name), QStringLiteral("LED: %1").arg(colourName(ia.color)),
                      QStringLiteral("group: %1").arg(groupWords(ia.group)),
                      QStringLiteral("steps: %1").arg(onOff(ia.steps))};
    for (int s = 0; s < SLOTS; ++s)
        lines << QStringLiteral("command %1: %2").arg(s + 1).arg(commandWords(ia.cmd[s]).toString());
    return lines;
}

} // namespace

QByteArray buttonPayload(const IA &button)
{
    return payload(BUTTON_MIME_TYPE, {{QStringLiteral("button"), buttonObject(button)}});
}

std::optional<IA> buttonFromPayload(const QByteArray &payload)
{
    const auto o = body(payload, BUTTON_MIME_TYPE);
    // A payload without a "button" object yields an empty object here, which buttonFromObject()
    // then refuses.
    return o ? buttonFromObject(o->value(QStringLiteral("button")).toObject()) : std::nullopt;
}

QByteArray pagePayload(const PageContent &page)
{
    QJsonArray buttons;
    for (const IA &ia : page.buttons)
        buttons.append(buttonObject(ia));
    return payload(PAGE_MIME_TYPE, {{QStringLiteral("name"), page.page.name},
                                    {QStringLiteral("color"), page.page.color},
                                    {QStringLiteral("buttons"), buttons}});
}

std::optional<PageContent> pageFromPayload(const QByteArray &payload)
{
    const auto o = body(payload, PAGE_MIME_TYPE);
    if (!o)
        return std::nullopt;
    const QJsonValue name = o->value(QStringLiteral("name"));
    const auto color = byteField(o->value(QStringLiteral("color")), COLOURS - 1);
    const QJsonArray buttons = o->value(QStringLiteral("buttons")).toArray();
    if (!name.isString() || !color || buttons.size() != 6)
        return std::nullopt;
    PageContent page;
    page.page = PageRecord{name.toString(), *color};
    for (int j = 0; j < 6; ++j) {
        const auto ia = buttonFromObject(buttons.at(j).toObject());
        // One bad button refuses the page, since a page with a gap could not be pasted as it was
        // copied.
        if (!ia)
            return std::nullopt;
        page.buttons[j] = *ia;
    }
    return page;
}

QString buttonText(const IA &button, int entry)
{
    return (QStringList{buttonPlace(entry)} + buttonLines(button)).join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString pageText(const PageContent &page, int pageIndex)
{
    QStringList lines{QStringLiteral("Page %1").arg(pageIndex + 1), QStringLiteral("page name: %1").arg(page.page.name),
                      QStringLiteral("color off: %1").arg(colourName(page.page.color))};
    for (int j = 0; j < 6; ++j) {
        // Buttons are numbered from 1 across the pages: the first one at pageIndex 2 is 6 * 2 + 0
        // + 1, "IA 13". The empty string puts a blank line before each button.
        lines << QString() << QStringLiteral("IA %1").arg(6 * pageIndex + j + 1);
        lines << buttonLines(page.buttons[j]);
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace bq
