// The settings as JSON: every stored setting goes out and comes back, and
// anything that is not exactly the format is refused with the path of the
// first problem, leaving the model alone.
#include "formats/settings_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace bq;

namespace {

// A model that uses every kind of value the format carries.
Model variedModel()
{
    Model m;
    for (int n = 0; n < MAX2; ++n) {
        m.ias[n].name = QStringLiteral("B%1").arg(n);
        // The remainders run through the whole range of each field: colours 0..7, groups 0..4 and
        // steps off and on.
        m.ias[n].color = n % 8;
        m.ias[n].group = n % 5;
        m.ias[n].steps = n % 2;
        // Taking the remainder by 256 keeps type, cc and channel within one byte. Button 35, slot
        // 5 gets (245 + 65) % 256 = 54, (1085 + 5) % 256 = 66 and (35 + 85) % 256 = 120.
        for (int j = 0; j < SLOTS; ++j)
            m.ias[n].cmd[j] = Cmd{(n * 7 + j * 13) % 256, (n * 31 + j) % 256, (n + j * 17) % 256};
    }
    // A quote and a backslash, the two characters that break the JSON text unless the writer
    // escapes them.
    m.ias[3].name = QStringLiteral("a\"\\b");
    m.ias[4].cmd[0] = Cmd{13, 2, 1};
    // Type 80 has no command name, so it has to go out as a bare "code"; the round trip test looks
    // for exactly this entry.
    m.ias[5].cmd[1] = Cmd{80, 200, 3};
    for (int p = 0; p < PAGES; ++p)
        m.pages[p] = {QStringLiteral("Page name %1").arg(p), 7 - p};
    // The Pedrin actions follow the buttons in the same list. "Pedrin 0" is just as long as the 8
    // characters the reader allows, and k * 20 stays below the highest type, 73: k = 3 gives type
    // 60, cc 252, channel 3.
    for (int k = 0; k < PEDRIN_ACTIONS; ++k)
        m.ias[MAX2 + k] = IA{QStringLiteral("Pedrin %1").arg(k), {Cmd{k * 20, 255 - k, k}}, false, 0, 0};
    m.settings.var_exp1_cc = 0;
    m.settings.var_auto1_cc = 0;
    // Off goes together with the cc of 0 above, the same pairing that decoding an image produces.
    m.settings.var_exp1_auto_onoff = 0;
    m.settings.var_global_exp1_max = 255;
    m.settings.var_global_long_press = 1;
    return m;
}

// The template's JSON with one value replaced (or removed when `value` is undefined).
QByteArray edited(const QStringList &path, const QJsonValue &value)
{
    // Qt's JSON values are copies, so a change deep down does not reach the root by itself. Each
    // level takes its child, lets the recursion change it and returns a rebuilt node with the new
    // child in place.
    std::function<QJsonValue(const QJsonValue &, int)> set = [&](const QJsonValue &node, int depth) -> QJsonValue {
        if (depth == path.size())
            return value;
        bool isIndex = false;
        // A step that parses as a number is a list index, any other a key: "buttons", "3" is the
        // fourth button.
        const int index = path[depth].toInt(&isIndex);
        if (isIndex) {
            QJsonArray a = node.toArray();
            const QJsonValue inner = set(a[index], depth + 1);
            // An undefined result means the entry itself has to go. Removing "commands", "5"
            // leaves a list of five.
            if (inner.isUndefined())
                a.removeAt(index);
            else
                a[index] = inner;
            return a;
        }
        QJsonObject o = node.toObject();
        // An absent key reads as undefined and is still replaced at the end of the path, which is
        // how the "extra field" row adds global.volume.
        const QJsonValue inner = set(o.value(path[depth]), depth + 1);
        if (inner.isUndefined())
            o.remove(path[depth]);
        else
            o[path[depth]] = inner;
        return o;
    };
    // The starting point is variedModel() as the writer puts it out, so a row changes one thing in
    // an otherwise valid document.
    const QJsonValue root = QJsonDocument::fromJson(settingsJson(variedModel())).object();
    return QJsonDocument(set(root, 0).toObject()).toJson();
}

} // namespace

// Qt Test runs each private slot; one with a partner ending in _data runs once for each row the
// partner adds.
class TestSettingsJson : public QObject {
    Q_OBJECT
private slots:
    void everyStoredSettingComesBack();
    void refused_data();
    void refused();
    void notJsonAtAll_data();
    void notJsonAtAll();
};

void TestSettingsJson::everyStoredSettingComesBack()
{
    const Model sent = variedModel();
    const QByteArray json = settingsJson(sent);
    // These checks search the raw text, so the order of the keys and the blanks between them count
    // as well as the values.
    QVERIFY(json.contains("{\"command\": \"CC On/Off\", \"cc\": "));
    QVERIFY(json.contains("{\"code\": 80, \"cc\": 200, \"ch\": 3}"));
    QVERIFY(json.contains("\"name\": \"a\\\"\\\\b\""));
    Model back;
    // A value unlike that of a fresh model, so a reader that resets or overwrites it is noticed.
    // sameSettings() does not look at knop, which is why it has its own check below.
    back.knop = 7;
    // An empty string means the text was accepted; otherwise it holds the first problem.
    QCOMPARE(settingsFromJson(json, back), QString());
    QVERIFY(back.sameSettings(sent));
    QCOMPARE(back.knop, 7); // only settings come from the file
    QCOMPARE(back.settings.var_exp1_auto_onoff, 0);
}

void TestSettingsJson::refused_data()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("problem");
    // Undefined tells edited() to remove the entry at the path instead of replacing it.
    const QJsonValue gone = QJsonValue(QJsonValue::Undefined);
    QTest::newRow("number too big") << QStringList{"buttons", "3", "commands", "1", "cc"} << QJsonValue(300)
                                    << "buttons[3].commands[1].cc: 300 is not 0..255";
    QTest::newRow("negative") << QStringList{"global", "start_page"} << QJsonValue(-1) << "global.start_page: -1 is not 0..255";
    QTest::newRow("fraction") << QStringList{"expression", "cc"} << QJsonValue(1.5) << "expression.cc: 1.5 is not a whole number";
    QTest::newRow("number as text") << QStringList{"buttons", "0", "group"} << QJsonValue("2")
                                    << "buttons[0].group: \"2\" is not a whole number";
    // Groups are 0 for none and 1 to 4, so 5 is the first number refused.
    QTest::newRow("group") << QStringList{"buttons", "0", "group"} << QJsonValue(5) << "buttons[0].group: 5 is not 0..4";
    QTest::newRow("wrong version") << QStringList{"version"} << QJsonValue(2)
                                   << "version: 2 is not a version this editor reads (1)";
    QTest::newRow("wrong format") << QStringList{"format"} << QJsonValue("other")
                                  << "format: \"other\" is not one of brisko-quarnel-settings";
    QTest::newRow("missing field") << QStringList{"buttons", "0", "steps"} << gone << "buttons[0].steps: is missing";
    QTest::newRow("missing section") << QStringList{"pedrin"} << gone << "pedrin: is missing";
    QTest::newRow("extra field") << QStringList{"global", "volume"} << QJsonValue(3)
                                 << "global.volume: is not a field of this format";
    // A flag has to be a JSON true or false; 1 is not converted.
    QTest::newRow("steps not a flag") << QStringList{"buttons", "0", "steps"} << QJsonValue(1)
                                      << "buttons[0].steps: 1 is not true or false";
    QTest::newRow("button name too long") << QStringList{"buttons", "5", "name"} << QJsonValue("ABCDE")
                                          << "buttons[5].name: \"ABCDE\" is longer than 4 characters";
    QTest::newRow("page name too long") << QStringList{"pages", "2", "name"} << QJsonValue("ABCDEFGHIJKLM")
                                        << "pages[2].name: \"ABCDEFGHIJKLM\" is longer than 12 characters";
    QTest::newRow("Pedrin name too long") << QStringList{"pedrin", "1", "name"} << QJsonValue("ABCDEFGHI")
                                          << "pedrin[1].name: \"ABCDEFGHI\" is longer than 8 characters";
    QTest::newRow("name not ASCII") << QStringList{"buttons", "1", "name"} << QJsonValue(QStringLiteral("Ré"))
                                    << "buttons[1].name: \"Ré\" holds a character that is not printable ASCII";
    QTest::newRow("name with a tab") << QStringList{"pages", "0", "name"} << QJsonValue("a\tb")
                                     << "pages[0].name: \"a\\u0009b\" holds a character that is not printable ASCII";
    // The names stand in the order of the colour numbers, 0 for none up to 7 for white.
    QTest::newRow("colour") << QStringList{"pages", "0", "led"} << QJsonValue("pink")
                            << "pages[0].led: \"pink\" is not one of none, green, red, blue, purple, yellow, turquoise, white";
    QTest::newRow("unknown command") << QStringList{"buttons", "2", "commands", "0", "command"} << QJsonValue("Tap Tempo")
                                     << "buttons[2].commands[0].command: \"Tap Tempo\" is not the name of a command";
    // Type 2 has a name, so the number is refused even though its value is in range. A type thus
    // has just one spelling in the file.
    QTest::newRow("named code as a number")
        << QStringList{"buttons", "2", "commands", "0"} << QJsonValue(QJsonObject{{"code", 2}, {"cc", 1}, {"ch", 1}})
        << "buttons[2].commands[0].code: 2 is \"CC On/Off\"; write {\"command\": \"CC On/Off\", ...}";
    // Once "command" is there, "code" counts as an unknown field.
    QTest::newRow("command and code")
        << QStringList{"buttons", "2", "commands", "0"}
        << QJsonValue(QJsonObject{{"command", "Page"}, {"code", 80}, {"cc", 1}, {"ch", 1}})
        << "buttons[2].commands[0].code: is not a field of this format";
    // The same 80 is valid for a button, as variedModel() shows; Pedrin actions stop at 73.
    QTest::newRow("Pedrin code above the highest")
        << QStringList{"pedrin", "1", "command"} << QJsonValue(QJsonObject{{"code", 80}, {"cc", 1}, {"ch", 1}})
        << "pedrin[1].command.code: 80 is not 0..73";
    QTest::newRow("five commands") << QStringList{"buttons", "4", "commands", "5"} << gone
                                   << "buttons[4].commands: has 5 entries, not 6";
    // Switches count from 1 within a page of six, so button 7 is switch 7 % 6 + 1 = 2.
    QTest::newRow("button out of place") << QStringList{"buttons", "7", "switch"} << QJsonValue(3)
                                         << "buttons[7].switch: 3 does not match its place in the list, which is 2";
    // The place in the list fixes the action, so the message offers a single permitted text.
    QTest::newRow("Pedrin action renamed") << QStringList{"pedrin", "0", "action"} << QJsonValue("Left")
                                           << "pedrin[0].action: \"Left\" is not one of Left Button - Normal Press";
    QTest::newRow("section of the wrong kind") << QStringList{"global"} << QJsonValue(QJsonArray{1, 2})
                                               << "global: is not an object";
}

void TestSettingsJson::refused()
{
    QFETCH(QStringList, path);
    QFETCH(QJsonValue, value);
    QFETCH(QString, problem);
    const QByteArray json = edited(path, value);
    const Model before;
    // The model starts as a fresh one while the JSON carries the varied values, so settings
    // applied before the problem was found would show up in the comparison.
    Model model = before;
    QCOMPARE(settingsFromJson(json, model), problem);
    QVERIFY(model.sameSettings(before));
}

void TestSettingsJson::notJsonAtAll_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("problem");
    // The text is 11 characters long; the parser reports the position where it ran out.
    QTest::newRow("broken") << QByteArray("{\"format\": ") << "This is not JSON: unterminated object at character 11";
    QTest::newRow("a list") << QByteArray("[1, 2]") << "The JSON is not an object";
    // Everything is missing here, yet only the first field looked for is named.
    QTest::newRow("empty object") << QByteArray("{}") << "format: is missing";
}

void TestSettingsJson::notJsonAtAll()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, problem);
    Model model;
    QCOMPARE(settingsFromJson(json, model), problem);
}

QTEST_GUILESS_MAIN(TestSettingsJson)
#include "test_settings_json.moc"
