/*
 * Writes a page or a button as a JSON file's text, reads such text back, and counts the references
 * in a page or button on its own. Reading goes from the size test to document() and then field by
 * field into a local value. The caller's page or button is assigned only after all of it has
 * passed, so a refused file changes nothing. The returned text is empty on success and otherwise
 * says what is wrong.
 */
#include "page_file.h"
#include "json_fields.h"
#include "settings_words.h"

namespace bq {

const char *const kPageFileFormat = "brisko-quarnel-page";
const char *const kButtonFileFormat = "brisko-quarnel-button";

namespace {

using json::field;
using json::Reader;

// Reading demands exactly these fields, so one added to the writer must be added here too, or the
// files just written are refused.
QStringList pageFields() { return QStringList{"format", "version", "name", "led", "buttons"}; }
QStringList buttonFileFields() { return QStringList{"format", "version"} + json::buttonFieldNames(); }

// Ends after a comma and an indent, so the caller must go on with a field and close the brace
// itself.
QString head(const char *format)
{
    return QStringLiteral("{\n  %1,\n  %2,\n  ").arg(field("format", json::string(QLatin1String(format))),
                                                   field("version", kPartFileVersion));
}

// Refused before parsing: a parse of megabytes of junk only says so slowly.
bool tooBig(const QByteArray &json, Reader &r)
{
    if (json.size() <= kPartFileMaxBytes)
        return false;
    r.problem = QStringLiteral("The file is %1 bytes, far more than any page or button file").arg(json.size());
    return true;
}

int referencesIn(const Model &model, int first, int count)
{
    int n = 0;
    // Each comparison adds 0 or 1. The end is exclusive: first 0 with count 6 takes entries 0 to
    // 5.
    for (const Reference &ref : references(model))
        n += ref.entry >= first && ref.entry < first + count;
    return n;
}

} // namespace

QByteArray pageFileJson(const PageContent &page)
{
    QStringList buttons;
    // The file counts switches from 1 and page.buttons from 0; position() holds a file to the same
    // j + 1 on reading.
    for (int j = 0; j < 6; ++j)
        buttons << QStringLiteral("    {\n      %1, %2\n    }")
                       .arg(field("switch", j + 1), json::buttonFields(page.buttons[j], QStringLiteral("      ")));
    return (head(kPageFileFormat)
            + QStringLiteral("%1,\n  %2,\n  \"buttons\": [\n%3\n  ]\n}\n")
                  .arg(field("name", json::string(page.page.name)),
                       field("led", json::string(colourName(page.page.color))), buttons.join(QStringLiteral(",\n"))))
        .toUtf8();
}

QByteArray buttonFileJson(const IA &button)
{
    return (head(kButtonFileFormat) + json::buttonFields(button, QStringLiteral("  ")) + QStringLiteral("\n}\n"))
        .toUtf8();
}

QString pageFromFileJson(const QByteArray &text, PageContent &page)
{
    Reader r;
    if (tooBig(text, r))
        return r.problem;
    const std::optional<QJsonObject> o = r.document(text, pageFields(), kPageFileFormat, kPartFileVersion);
    if (!o)
        return r.problem;
    PageContent read;
    read.page.name = r.name(o->value("name"), QStringLiteral("name"), json::kPageNameChars);
    read.page.color = r.colour(o->value("led"), QStringLiteral("led"));
    const auto list = r.array(o->value("buttons"), QStringLiteral("buttons"), 6);
    for (int j = 0; list && j < 6 && !r.failed(); ++j) {
        const QString path = Reader::at(QStringLiteral("buttons"), j);
        // Leaving the loop is enough, as object() has recorded the problem and the failed() test
        // below returns it.
        if (!r.object(list->at(j), path, QStringList{"switch"} + json::buttonFieldNames()))
            break;
        const QJsonObject b = list->at(j).toObject();
        r.position(b.value("switch"), path + ".switch", j + 1);
        r.buttonFields(b, path, read.buttons[j]);
    }
    if (r.failed())
        return r.problem;
    page = read;
    return {};
}

QString buttonFromFileJson(const QByteArray &text, IA &button)
{
    Reader r;
    if (tooBig(text, r))
        return r.problem;
    const std::optional<QJsonObject> o = r.document(text, buttonFileFields(), kButtonFileFormat, kPartFileVersion);
    if (!o)
        return r.problem;
    IA read;
    // document() has already checked the field list, as buttonFields() requires. The empty path
    // makes messages name a field as "led" or "commands[0].cc".
    r.buttonFields(*o, QString(), read);
    if (r.failed())
        return r.problem;
    button = read;
    return {};
}

int keptReferences(const PageContent &page)
{
    // In a throwaway Model the page sits at index 0, so its buttons are entries 0 to 5 and no open
    // document is touched.
    Model scratch;
    bq::pastePage(scratch, 0, page);
    return referencesIn(scratch, 0, 6);
}

int keptReferences(const IA &button)
{
    Model scratch;
    // A single button is counted as entry 0, with a range of one.
    scratch.ias[0] = button;
    return referencesIn(scratch, 0, 1);
}

} // namespace bq
