// Editing across pages without a window: button copies, Clear, page copies,
// page swaps with the numbers that name pages and buttons, and the clipboard
// format with everything it must refuse.
#include "mapping/settings_map.h"
#include "image_fixture.h"
#include "model/catalogue.h"
#include "formats/clipboard_format.h"
#include "model/page_edits.h"

#include <QTest>

using namespace bq;

namespace {

// The helper returns a value, so it cannot use QVERIFY, which returns nothing on failure. qFatal()
// ends the run instead, since a half-filled model would make the tests that use it meaningless.
Model templateModel()
{
    HexImage image = fixture::templateImage();
    Model model;
    if (!loaddata(image, model).decoded)
        qFatal("template image not decoded");
    return model;
}

// No number names a page or a button, so each row adds only its own.
Model quietModel()
{
    // Each entry is cleared, those behind the 36 page buttons included. Start page 4 is not one of
    // the pages 2 and 5 that the tests swap, and looper page 0 means off, so
    // referencesChangedBySwap() starts from 0.
    Model model;
    for (IA &ia : model.ias)
        ia = clearedButton();
    model.settings.var_global_start_page = 4;
    model.settings.var_global_looper_page = 0;
    return model;
}

// Values no menu offers and numbers beyond every bound.
IA oddButton()
{
    // Each value is one the formats still have to carry: a blank within a name of the full four
    // characters, the highest colour, 255 in a byte, codes without a name (80 and 255), and a page
    // 8 and an IA 40 that do not exist.
    IA ia;
    ia.name = QStringLiteral("Od d");
    ia.cmd = {Cmd{TYPE_ONCOLOR, 9, 200}, Cmd{TYPE_OFFCOLOR, 13, 0}, Cmd{80, 255, 255},
              Cmd{TYPE_PAGE_NUMBER, 8, 77}, Cmd{TYPE_IAONOFF, 40, 99}, Cmd{255, 0, 0}};
    ia.steps = true;
    ia.color = 7;
    ia.group = 3;
    return ia;
}

} // namespace

class TestPageEdits : public QObject {
    Q_OBJECT
private slots:
    void buttonCopies_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("full copy") << int(CopyKind::Full);
        QTest::newRow("colour only") << int(CopyKind::ColourOnly);
    }
    void buttonCopies()
    {
        QFETCH(int, kind);
        const IA source = oddButton();
        IA target;
        target.name = QStringLiteral("Tgt");
        target.cmd[0] = Cmd{TYPE_PC, 3, 2};
        const IA before = target;
        copyButton(target, source, CopyKind(kind));
        // A full copy must equal the source. The colour-only copy must leave the target's name and
        // commands as they were, so its expectation starts from the saved target and takes over
        // the colour alone.
        IA expected = kind == int(CopyKind::Full) ? source : before;
        expected.color = source.color;
        QCOMPARE(target, expected);
    }

    void clearIsAnUnusedButtonOfTheTemplate()
    {
        const Model model = templateModel();
        const IA cleared = clearedButton();
        // The template's buttons use only their first slot; the rest are unused.
        for (int s = 1; s < SLOTS; ++s)
            QCOMPARE(cleared.cmd[0], model.ias[0].cmd[s]);
        // An unused slot is not all zeros: it holds 1 and 1 beside TYPE_NONE. A Clear that wrote
        // zeros would differ from what the template stores.
        QCOMPARE(cleared.cmd[5], (Cmd{TYPE_NONE, 1, 1}));
        QCOMPARE(cleared.name, QString());
        QCOMPARE(cleared.color, 0);
        QCOMPARE(cleared.group, 0);
        QVERIFY(!cleared.steps);
    }

    void swapCounts_data()
    {
        // An index into model.ias from 0, whereas the cc of an IA On/Off counts buttons from 1.
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("cc");
        QTest::addColumn<int>("changed");   // references a swap of pages 2 and 5 changes
        QTest::addColumn<int>("landsIn");   // the entry that holds the slot afterwards
        QTest::addColumn<int>("updatedCc"); // its number when the references follow
        // Pages 2 and 5 are 1 and 4 counted from 0; their buttons are 7-12 and 25-30.
        QTest::newRow("page command to a swapped page") << 0 << 2 << 71 << 2 << 1 << 0 << 5;
        QTest::newRow("page command to the other one") << 0 << 0 << 71 << 5 << 1 << 0 << 2;
        // Two things happen at once: the button moves from page 2 to the same place on page 5 (7 +
        // 18 = 25), and its own number changes from 5 to 2.
        QTest::newRow("page command travels with its button") << 7 << 0 << 71 << 5 << 1 << 25 << 2;
        // Moving a button is not a changed reference. The command lands in entry 25 and still says
        // page 3, so the count is 0.
        QTest::newRow("page command to an unswapped page") << 7 << 1 << 71 << 3 << 0 << 25 << 3;
        QTest::newRow("page 7 names no page") << 0 << 1 << 71 << 7 << 0 << 0 << 7;
        QTest::newRow("page 0 names no page") << 0 << 1 << 71 << 0 << 0 << 0 << 0;
        // IA 9 is the third button of page 2 (7, 8, 9) and becomes the third of page 5 (25, 26,
        // 27).
        QTest::newRow("IA On/Off on a swapped page") << 0 << 5 << 11 << 9 << 1 << 0 << 27;
        // Entry 35 is on page 6 and stays put, but what it refers to moves: 30, the last button of
        // page 5, becomes 12.
        QTest::newRow("IA On/Off last of page 5") << 35 << 3 << 11 << 30 << 1 << 35 << 12;
        // 13 is the first button after page 2, so this row and those around it catch a range that
        // is one too wide.
        QTest::newRow("IA On/Off elsewhere") << 0 << 5 << 11 << 13 << 0 << 0 << 13;
        QTest::newRow("IA 37 names no button") << 0 << 5 << 11 << 37 << 0 << 0 << 37;
        // Entries from 36 on belong to no page. They keep their place in a swap, yet the numbers
        // in them have to follow.
        QTest::newRow("Pedrin page action") << 36 << 0 << 71 << 2 << 1 << 36 << 5;
        QTest::newRow("Pedrin IA On/Off from an image") << 39 << 0 << 11 << 26 << 1 << 39 << 8;
        // The same command as in entry 36, but in a slot that is not used there, so it is neither
        // counted nor changed.
        QTest::newRow("Pedrin slot it does not use") << 37 << 1 << 71 << 2 << 0 << 37 << 2;
        // The number of a colour command is not a page, so the 2 must stay. The type decides, not
        // the value.
        QTest::newRow("colour code holding 2") << 0 << 1 << 13 << 2 << 0 << 0 << 2;
        QTest::newRow("unnamed code holding 2") << 0 << 1 << 80 << 2 << 0 << 0 << 2;
    }
    void swapCounts()
    {
        QFETCH(int, entry);
        QFETCH(int, slot);
        QFETCH(int, type);
        QFETCH(int, cc);
        QFETCH(int, changed);
        QFETCH(int, landsIn);
        QFETCH(int, updatedCc);
        Model model = quietModel();
        // 42 stands in the place a renumbering must not touch; the comparisons below check it
        // together with the cc.
        model.ias[entry].cmd[slot] = Cmd{type, cc, 42};
        QCOMPARE(referencesChangedBySwap(model, 1, 4), changed);
        // The order of the two pages must not matter to the count.
        QCOMPARE(referencesChangedBySwap(model, 4, 1), changed);

        // Works on a copy, so that the swap with renumbering below starts from the same state.
        // Without renumbering the command moves along with its number unchanged, even if that now
        // names the other page.
        Model left = model;
        swapPages(left, 1, 4, false);
        QCOMPARE(left.ias[landsIn].cmd[slot], (Cmd{type, cc, 42}));

        swapPages(model, 1, 4, true);
        QCOMPARE(model.ias[landsIn].cmd[slot], (Cmd{type, updatedCc, 42}));
        QCOMPARE(model.settings.var_global_start_page, 4);
    }

    void globalPages_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("looper");
        QTest::addColumn<int>("changed");
        QTest::addColumn<int>("newStart");
        QTest::addColumn<int>("newLooper");
        QTest::newRow("start on a swapped page") << 2 << 0 << 1 << 5 << 0;
        QTest::newRow("looper on a swapped page") << 4 << 5 << 1 << 4 << 2;
        // Each setting counts as one reference, so a start page and a looper page that are both
        // swapped make 2.
        QTest::newRow("both") << 5 << 2 << 2 << 2 << 5;
        // Looper page 0 means none. Reading it as a page would turn an absent looper into a real
        // one.
        QTest::newRow("looper off stays off") << 3 << 0 << 0 << 3 << 0;
        // 9 is beyond the six pages and 6 is not swapped, so both stay as they are.
        QTest::newRow("start page 9 stays") << 9 << 6 << 0 << 9 << 6;
    }
    void globalPages()
    {
        QFETCH(int, start);
        QFETCH(int, looper);
        QFETCH(int, changed);
        QFETCH(int, newStart);
        QFETCH(int, newLooper);
        Model model = quietModel();
        model.settings.var_global_start_page = start;
        model.settings.var_global_looper_page = looper;
        QCOMPARE(referencesChangedBySwap(model, 1, 4), changed);
        Model left = model;
        swapPages(left, 1, 4, false);
        // Without renumbering a swap moves pages and buttons, and the settings stay equal as a
        // whole.
        QCOMPARE(left.settings, model.settings);
        swapPages(model, 1, 4, true);
        QCOMPARE(model.settings.var_global_start_page, newStart);
        QCOMPARE(model.settings.var_global_looper_page, newLooper);
    }

    void swapOfTheTemplate()
    {
        const Model original = templateModel();
        // Page 5 goes to pages 1 and 2, page 6 switches the six buttons of
        // page 1, and the Tavik starts on page 1.
        QCOMPARE(referencesChangedBySwap(original, 0, 1), 2 + 6 + 1);
        Model model = original;
        swapPages(model, 0, 1, true);
        // The page's own record travels too, not just its six buttons.
        QCOMPARE(model.pages[0], original.pages[1]);
        QCOMPARE(model.pages[1], original.pages[0]);
        QCOMPARE(model.ias[6].name, original.ias[0].name);
        QCOMPARE(model.ias[0].cmd[0], original.ias[6].cmd[0]);
        // Entry 24 is the first button of page 5. It does not move, but the page it names does.
        QCOMPARE(model.ias[24].cmd[0].cc, 2); // "PG 1" now goes to page 2
        QCOMPARE(model.ias[30].cmd[0].cc, 7); // "IA 1" now switches button 7
        QCOMPARE(model.settings.var_global_start_page, 2);
        // Swapping back puts everything as it was.
        swapPages(model, 1, 0, true);
        // The renumbering undoes itself: 1 becomes 2 and then 1 again. Calling it with the pages
        // in the other order also shows that the order makes no difference.
        QVERIFY(model.sameSettings(original));
    }

    void pastePageRenumbersNothing()
    {
        Model model = templateModel();
        const Model original = model;
        // Taken before the paste, so it serves both as the source and as the proof that page 5
        // itself was left alone.
        const PageContent page5 = pageContent(model, 4);
        pastePage(model, 1, page5);
        // The pasted page equals page 5 to the last number. Numbers that name pages or buttons are
        // copied as they are, unlike in a swap.
        QCOMPARE(pageContent(model, 1), page5);
        QCOMPARE(pageContent(model, 4), page5);
        for (int p : {0, 2, 3, 5})
            QCOMPARE(pageContent(model, p), pageContent(original, p));
        QCOMPARE(model.settings, original.settings);
        // Entry 36 is the first one behind the page buttons (6 * 6), where a paste that runs too
        // far would show.
        QCOMPARE(model.ias[36], original.ias[36]);
    }

    void clipboardRoundTrip()
    {
        const IA odd = oddButton();
        QCOMPARE(buttonFromPayload(buttonPayload(odd)), std::optional<IA>(odd));
        PageContent page = pageContent(templateModel(), 5);
        page.buttons[2] = odd;
        // The name has 13 characters, one more than a page file takes. The clipboard has to bring
        // it back uncut.
        page.page = PageRecord{QStringLiteral("A name longer"), 6};
        QCOMPARE(pageFromPayload(pagePayload(page)), std::optional<PageContent>(page));
        // A page is not a button and a button is not a page.
        QVERIFY(!buttonFromPayload(pagePayload(page)));
        QVERIFY(!pageFromPayload(buttonPayload(odd)));
    }

    void foreignClipboard_data()
    {
        QTest::addColumn<QByteArray>("payload");
        const QByteArray good = buttonPayload(oddButton());
        // Makes a payload that differs from a good one in one spot, so a refusal can be put down
        // to that spot. The replacement is done on a copy, and `good` stays whole for the next
        // row.
        const auto with = [&](const char *from, const char *to) {
            QByteArray p = good;
            return p.replace(from, to);
        };
        // replace() changes nothing when it finds nothing. These checks stop the test if the
        // payload is written differently one day, before rows turn into good payloads that the
        // reader rightly accepts.
        QVERIFY(good.contains("\"version\":1"));
        QVERIFY(good.contains("\"color\":7"));
        QVERIFY(good.contains("[80,255,255]"));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("plain text") << QByteArray("IA 7\nname: PC 1\n");
        QTest::newRow("other JSON") << QByteArray("{\"name\":\"x\"}");
        QTest::newRow("a later version") << with("\"version\":1", "\"version\":2");
        QTest::newRow("version as text") << with("\"version\":1", "\"version\":\"1\"");
        QTest::newRow("another format") << with("x-brisko-quarnel-button", "x-other-button");
        // 7 is the highest colour, so 8 is the first value to refuse.
        QTest::newRow("colour 8") << with("\"color\":7", "\"color\":8");
        QTest::newRow("byte above 255") << with("[80,255,255]", "[80,256,255]");
        QTest::newRow("negative byte") << with("[80,255,255]", "[80,-1,255]");
        QTest::newRow("fraction") << with("[80,255,255]", "[80,2.5,255]");
        // 1e40 is valid JSON but fits no int, so the range has to be judged on the number as it
        // was read, before it is converted.
        QTest::newRow("byte beyond int") << with("[80,255,255]", "[80,1e40,255]");
        QTest::newRow("colour beyond int") << with("\"color\":7", "\"color\":-1e40");
        QTest::newRow("two numbers") << with("[80,255,255]", "[80,255]");
        // Takes the comma along with the command, so the JSON stays valid and the count of five is
        // the reason to refuse it.
        QTest::newRow("five commands") << with("[80,255,255],", "");
        // Five characters, where a button name holds four.
        QTest::newRow("name too long") << with("Od d", "Odder");
        QTest::newRow("steps as number") << with("\"steps\":true", "\"steps\":1");
        QTest::newRow("cut short") << good.left(good.size() - 3);
    }
    void foreignClipboard()
    {
        QFETCH(QByteArray, payload);
        QVERIFY(!buttonFromPayload(payload));
    }

    void readableText()
    {
        const QString text = buttonText(oddButton(), 8);
        // trimmed() removes the line end at the bottom, which would otherwise make split() return
        // an extra empty line.
        const QStringList lines = text.trimmed().split(QLatin1Char('\n'));
        // One heading, four lines for the button's other values, then one line per command.
        QCOMPARE(lines.size(), 1 + 4 + SLOTS);
        // The index 8 counts from 0: 8 / 6 + 1 is page 2, and the button's own number is 9.
        QCOMPARE(lines.at(0), QStringLiteral("Page 2, IA 9"));
        QCOMPARE(lines.at(1), QStringLiteral("name: Od d"));
        QCOMPARE(lines.at(2), QStringLiteral("LED: white"));
        QVERIFY(lines.at(8).startsWith(QStringLiteral("command 4: Page 8")));
    }
};

QTEST_GUILESS_MAIN(TestPageEdits)
#include "test_page_edits.moc"
