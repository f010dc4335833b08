// Pages and buttons as files: every value a page or button holds goes out and
// comes back, a load gives what Copy page / Paste page and Copy / Paste give,
// and anything that is not exactly the format is refused with the path of
// the first problem, leaving the target alone.
#include "formats/clipboard_format.h"
#include "formats/page_file.h"
#include "model/catalogue.h"

#include <QTest>

using namespace bq;

namespace {

// Values no menu offers, a code without a name, numbers that name pages and
// buttons and numbers that name nothing.
IA oddButton(int n)
{
    // n makes the buttons differ, so two that change places or a value taken from the wrong one
    // would show. For n from 0 to 5 the last command also runs through the codes 0 to 5.
    IA ia;
    // The odd name holds a quote and a backslash, which JSON has to escape, and fills all four
    // characters. The even one is plain, such as "B2", so that the refusal rows can find it in the
    // text.
    ia.name = n % 2 ? QStringLiteral("a\"\\b") : QStringLiteral("B%1").arg(n);
    ia.cmd = {Cmd{TYPE_PAGE_NUMBER, 3, 1}, Cmd{TYPE_IAONOFF, 36, 200}, Cmd{80, 255, 0},
              Cmd{TYPE_PAGE_NUMBER, 8, 77}, Cmd{13, 2, 1}, Cmd{n, 0, 255}};
    ia.steps = n % 2;
    ia.color = n % 8;
    // Wraps at 5, the number of allowed groups, so button 5 has group 0 again, like button 0.
    ia.group = n % 5;
    return ia;
}

PageContent oddPage()
{
    PageContent page;
    // The name has 12 characters, the most a page file takes. Colour 6 is "turquoise", which none
    // of the six buttons has, so a row can replace the page's colour by that word.
    page.page = {QStringLiteral("Amp {scenes}"), 6};
    for (int j = 0; j < 6; ++j)
        page.buttons[j] = oddButton(j);
    return page;
}

// The page file of oddPage() with `from` replaced by `to` once.
QByteArray pageWith(const char *from, const char *to)
{
    QByteArray text = pageFileJson(oddPage());
    // Finds the first place alone, and the paths expected in the rows depend on that: the first
    // "cc": 255 is in the third command of button 0. A text that is not found ends the run, since
    // the file would stay good and the row would test nothing.
    const int at = text.indexOf(from);
    if (at < 0)
        qFatal("no %s in the page file", from);
    return text.replace(at, int(qstrlen(from)), to);
}

QByteArray withoutSixthButton()
{
    const QByteArray text = pageFileJson(oddPage());
    // The search text includes line ends and indentation, so it has to follow the layout that
    // pageFileJson() writes. The cut starts at the comma before the sixth entry and ends at the
    // list's closing bracket; the rest is valid JSON with five buttons.
    const int sixth = text.indexOf(",\n    {\n      \"switch\": 6");
    return text.left(sixth) + text.mid(text.indexOf("\n  ]\n}", sixth));
}

} // namespace

class TestPageFile : public QObject {
    Q_OBJECT
private slots:
    void roundTrip()
    {
        const PageContent page = oddPage();
        PageContent read;
        // The reader returns the problem as text, empty when there is none, and puts the page into
        // its second argument.
        QCOMPARE(pageFromFileJson(pageFileJson(page), read), QString());
        QVERIFY(read == page);
        // What Copy page and Paste page would put in, exactly.
        QVERIFY(pageFromPayload(pagePayload(page)) == read);
        for (int j = 0; j < 6; ++j) {
            IA button;
            QCOMPARE(buttonFromFileJson(buttonFileJson(page.buttons[j]), button), QString());
            QVERIFY(button == page.buttons[j]);
        }
    }

    void theFileReads()
    {
        const QByteArray text = buttonFileJson(oddButton(2));
        // Fixes the layout to the character, since people read these files and the refusal rows
        // replace pieces of this very text.
        QVERIFY(text.startsWith("{\n  \"format\": \"brisko-quarnel-button\",\n  \"version\": 1,\n  \"name\": \"B2\", "
                                "\"led\": \"red\", \"group\": 2, \"steps\": false,\n  \"commands\": [\n"
                                "    {\"command\": \"Page\", \"cc\": 3, \"ch\": 1},\n"));
        QVERIFY(pageFileJson(oddPage()).contains("  \"buttons\": [\n    {\n      \"switch\": 1, \"name\": \"B0\""));
    }

    void keptReferencesAreCounted()
    {
        // Each odd button names page 3 and IA 36; page 8 names nothing.
        QCOMPARE(keptReferences(oddPage()), 12);
        // Two per button: Page 3 and IA 36. Page 8 is out of range and the 2 under code 13 is no
        // page, so neither counts; six such buttons make the 12 above.
        QCOMPARE(keptReferences(oddButton(0)), 2);
        QCOMPARE(keptReferences(clearedButton()), 0);
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("problem");
        // The text is 11 characters long, and the message points to its end, where the object is
        // still open.
        QTest::newRow("not JSON") << QByteArray("{\"format\": ") << "This is not JSON: unterminated object at character 11";
        QTest::newRow("a list") << QByteArray("[]") << "The JSON is not an object";
        // The format is judged before the fields, so a button file gets told what it is and not
        // which page fields it lacks.
        QTest::newRow("a button file") << buttonFileJson(oddButton(1))
                                       << "format: \"brisko-quarnel-button\" is not one of brisko-quarnel-page";
        QTest::newRow("a settings file") << QByteArray(R"({"format": "brisko-quarnel-settings", "version": 1, "name": "", "led": "none", "buttons": []})")
                                         << "format: \"brisko-quarnel-settings\" is not one of brisko-quarnel-page";
        QTest::newRow("another version") << pageWith("\"version\": 1", "\"version\": 2")
                                         << "version: 2 is not a version this editor reads (1)";
        QTest::newRow("a field too many") << pageWith("\"name\": \"Amp", "\"volume\": 3, \"name\": \"Amp")
                                          << "volume: is not a field of this format";
        QTest::newRow("five buttons") << withoutSixthButton() << "buttons: has 5 entries, not 6";
        // The path counts from 0 and "switch" from 1, so buttons[1] has to say 2.
        QTest::newRow("switch out of place") << pageWith("\"switch\": 2", "\"switch\": 3")
                                             << "buttons[1].switch: 3 does not match its place in the list, which is 2";
        QTest::newRow("cc out of range") << pageWith("\"cc\": 255", "\"cc\": 256")
                                         << "buttons[0].commands[2].cc: 256 is not 0..255";
        // The first "group": 0 is in button 0. Button 5 has the same group but comes later and
        // stays as it is.
        QTest::newRow("group out of range") << pageWith("\"group\": 0", "\"group\": 5")
                                            << "buttons[0].group: 5 is not 0..4";
        QTest::newRow("an LED colour unknown") << pageWith("\"led\": \"turquoise\"", "\"led\": \"pink\"")
                                               << "led: \"pink\" is not one of none, green, red, blue, purple, "
                                                  "yellow, turquoise, white";
        // One character more than the 12 that still pass in oddPage().
        QTest::newRow("page name too long") << pageWith("Amp {scenes}", "Amp {scenes}!")
                                            << "name: \"Amp {scenes}!\" is longer than 12 characters";
        QTest::newRow("button name too long") << pageWith("\"B2\"", "\"B2345\"")
                                              << "buttons[2].name: \"B2345\" is longer than 4 characters";
        QTest::newRow("a name not ASCII") << pageWith("\"B2\"", "\"B\\u00e9\"")
                                          << "buttons[2].name: \"Bé\" holds a character that is not printable ASCII";
        QTest::newRow("a command unknown") << pageWith("\"command\": \"Page\"", "\"command\": \"Volume\"")
                                           << "buttons[0].commands[0].command: \"Volume\" is not the name of a command";
        // The message shows the start of the name and then dots, so a huge value does not make a
        // huge message.
        QTest::newRow("a huge name") << pageWith("Amp {scenes}", QByteArray(100000, 'x').constData())
                                     << "name: \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\" is longer than 12 characters";
        // 10 * 1024 * 1024 bytes. The complaint is about the size and not about JSON, so the size
        // is looked at before the text is parsed.
        QTest::newRow("10 MB of junk") << QByteArray(10 * 1024 * 1024, 'j')
                                       << "The file is 10485760 bytes, far more than any page or button file";
    }
    void refusals()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, problem);
        PageContent page = oddPage();
        // Makes the target differ from what the files hold. In the row with five buttons, for
        // instance, a reader that filled in the name before it counted the buttons would leave
        // "Amp {scenes}" here.
        page.page.name = QStringLiteral("Mine");
        const PageContent before = page;
        QCOMPARE(pageFromFileJson(json, page), problem);
        QVERIFY(page == before);
    }

    void buttonRefusals_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("problem");
        QTest::newRow("a page file") << pageFileJson(oddPage())
                                     << "format: \"brisko-quarnel-page\" is not one of brisko-quarnel-button";
        // Each row below edits a copy, because replace() changes the array it is called on.
        const QByteArray button = buttonFileJson(oddButton(2));
        // Takes the comma along, so that the missing field is the problem and not broken JSON.
        QTest::newRow("no steps") << QByteArray(button).replace(", \"steps\": false", "") << "steps: is missing";
        QTest::newRow("steps as a number") << QByteArray(button).replace("\"steps\": false", "\"steps\": 0")
                                           << "steps: 0 is not true or false";
        // Code 71 is "Page", and a code with a name must be written by that name, so there is one
        // spelling for each command. Both Page commands are replaced here, and the first one is
        // reported.
        QTest::newRow("a code that has a name") << QByteArray(button).replace("{\"command\": \"Page\"", "{\"code\": 71")
                                                << "commands[0].code: 71 is \"Page\"; write {\"command\": \"Page\", ...}";
        QTest::newRow("five commands") << QByteArray(button).replace("    {\"code\": 80, \"cc\": 255, \"ch\": 0},\n", "")
                                       << "commands: has 5 entries, not 6";
    }
    void buttonRefusals()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, problem);
        // Built with 5 while the files are built with 2, so a target that was partly overwritten
        // would no longer equal its copy.
        IA button = oddButton(5);
        const IA before = button;
        QCOMPARE(buttonFromFileJson(json, button), problem);
        QVERIFY(button == before);
    }
};

QTEST_GUILESS_MAIN(TestPageFile)
#include "test_page_file.moc"
