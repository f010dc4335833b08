// "load from computer" and "save to computer" through the control bar, with
// the file dialogs answered by the test: what is written where, what a
// cancel does, and that no failed load or save changes anything.
#include "image_fixture.h"
#include "user_actions.h"
#include "window_fixture.h"

#include "model/catalogue.h"
#include "widgets/number_field.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <unistd.h>

using namespace bq;
using bq::test::child;

namespace {

// Drives a real main window through its load and save buttons and compares what ends up on disk,
// in the image, in the model and on screen. A test first tells the dialogs helper which file name
// the next file dialog returns, then clicks, then takes the message boxes recorded meanwhile.
// Input files are the template image with single bytes changed by record and byte number. The
// failed and cancelled loads share one path: editOnScreen makes edits and takes a snapshot,
// discardingLoad answers the question about unsaved changes, and verifyUnchanged compares. The
// name and any answer have to be set before the click that uses them.
constexpr int START_PRESET = 14; // byte 23
// Both constants are zero-based record indices into newLines; the byte beside them is the position
// within that record's data.
constexpr int MARKER = 53;       // byte 22

using fixture::templateImage;

// A printable name of `length` characters without surrounding blanks.
QByteArray name(int seed, int length)
{
    // Neighbouring letters lie three apart and wrap after Z: seed 1 with length 4 gives offsets 7,
    // 10, 13 and 16, so "HKNQ".
    QByteArray text;
    for (int i = 0; i < length; ++i)
        text.append(static_cast<char>('A' + (seed * 7 + i * 3) % 26));
    return text;
}

// Every setting the editor knows set to a value it keeps through a decode
// and an encode, different from the template's.
HexImage everythingSet()
{
    // Taken in turn by n % 10, so actions 0 and 10 share a value.
    static const int flags[] = {0x00, 0x02, 0x10, 0x08, 0x18, 0x04, 0x80, 0xE0, 0xC2, 0xAA};
    HexImage image = templateImage();
    for (int n = 0; n < MAX2; ++n) {
        // Bytes 0 to 17 get values that differ between neighbours and wrap at 256: n = 1, b = 2
        // gives 31 + 34 + 5 = 70.
        for (int b = 0; b < 18; ++b)
            fixture::setByte(image, n, b, (n * 31 + b * 17 + 5) % 256);
        fixture::setByte(image, n, 18, flags[n % 10]);
        fixture::setBytes(image, n, 24, name(n, 4));
    }
    for (int p = 0; p < PAGES; ++p) {
        fixture::setBytes(image, 78 + p, 0, name(40 + p, 12));
        fixture::setByte(image, 78 + p, 12, (p + 3) % 8);
    }
    // Each action k owns byte 22 of three consecutive records, so k = 1 uses records 30, 31 and
    // 32. Its name lies apart from these, in record 77 at offset 8 * k, and fills all 8
    // characters.
    for (int k = 0; k < PEDRIN_ACTIONS; ++k) {
        fixture::setByte(image, 27 + 3 * k, 22, (k * 19 + 2) % 74);
        fixture::setByte(image, 28 + 3 * k, 22, 200 + k);
        fixture::setByte(image, 29 + 3 * k, 22, 9 + k);
        fixture::setBytes(image, 77, 8 * k, name(60 + k, 8));
    }
    // Each row is record, byte, value. The row {14, 23, 120} is the start preset, which
    // aSavedFileLoadsBackWhole expects on screen as 120.
    const int settings[][3] = {
        {0, 22, 11}, {1, 22, 12}, {2, 22, 13}, {3, 22, 14}, {17, 23, 1}, {39, 22, 20}, {40, 22, 90},
        {1, 23, 1}, {2, 23, 7}, {42, 22, 99}, {4, 23, 1}, {9, 23, 8}, {11, 23, 5}, {8, 23, 3},
        {6, 23, 15}, {14, 23, 120}, {7, 23, 66}, {13, 22, 3}, {14, 22, 250},
    };
    for (const auto &s : settings)
        fixture::setByte(image, s[0], s[1], s[2]);
    return image;
}

} // namespace

// Qt Test calls init and cleanup around every test and every data row, so no row sees another's
// folder or window. The helpers stand below "private:" because a private slot would be run as a
// test.
class TestFileTransfer : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        tmp = std::make_unique<QTemporaryDir>();
        dir.setPath(tmp->path());
        window = test::startedWindow();
    }
    void cleanup()
    {
        // The window goes before the folder its files lie in. Taking the recorded boxes last keeps
        // them from being counted in the next test.
        window.reset();
        tmp.reset();
        dialogs::takeShown();
    }

    void saveWritesTheSuffixedName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("a") << "a" << "a.hex";
        QTest::newRow("a.hex") << "a.hex" << "a.hex";
        // The suffix check is case-sensitive: only a lower-case ".hex" counts as present, so
        // "a.HEX" gets a second one.
        QTest::newRow("a.HEX") << "a.HEX" << "a.HEX.hex";
    }
    void saveWritesTheSuffixedName()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        dialogs::setNextFileName(dir.filePath(chosen));
        clickSave();
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("Saved to computer")});
        // The whole list is compared, so a stray second file, such as one under the name without
        // its suffix, fails the test too.
        QCOMPARE(dir.entryList(QDir::Files), QStringList{written});
        QCOMPARE(fixture::readFile(dir.filePath(written)), QByteArray::fromStdString(window->document().image.toText()));
    }

    void cancelledSaveWritesNothingYetEncodes()
    {
        test::retype(startPreset(), QStringLiteral("77"));
        // An empty name stands for a file dialog that was cancelled.
        dialogs::setNextFileName(QString());
        clickSave();
        QVERIFY(dialogs::takeShown().isEmpty());
        QVERIFY(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        // The model went into the image before the dialog.
        QCOMPARE(fixture::byteAt(window->document().image, START_PRESET, 23), 77);
    }

    void cancelledLoadChangesNothing()
    {
        const Snapshot before = editOnScreen();
        dialogs::setNextFileName(QString());
        // The question is expected even though no file is chosen afterwards. Answering Discard
        // must therefore not drop the edits by itself; they have to survive until a file has
        // really been loaded.
        QVERIFY(discardingLoad().isEmpty());
        verifyUnchanged(before);
    }

    void wrongChecksumLoadsSilentlyAndSaveCorrectsIt()
    {
        HexImage image = templateImage();
        fixture::setByte(image, START_PRESET, 23, 55);
        std::string &line = image.newLines[START_PRESET];
        // The search skips the line ending, so the change hits the last digit and not a CR or LF.
        // Flipping the lowest bit turns '4' into '5' and '5' into '4'.
        line[line.find_last_not_of("\r\n")] ^= 1; // last checksum digit off by one
        // Proves that the record is really damaged; otherwise the silent load below would show
        // nothing.
        QVERIFY(!fixture::recordProblem(fixture::bare(line)).empty());
        const QString path = write(QStringLiteral("damaged.hex"), image);

        dialogs::setNextFileName(path);
        clickLoad();
        QVERIFY(dialogs::takeShown().isEmpty());
        QCOMPARE(startPreset()->value(), 55);

        // The save goes over the damaged file itself, so the records read back below come from the
        // editor and no longer from the test.
        dialogs::setNextFileName(path);
        clickSave();
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("Saved to computer")});
        const std::vector<std::string> saved = fixture::splitLines(fixture::readFile(path));
        QCOMPARE(saved.size(), image.newLines.size());
        for (size_t i = 0; i < saved.size(); ++i)
            QVERIFY2(fixture::recordProblem(fixture::bare(saved[i])).empty(), qPrintable(QString::number(i)));
    }

    void aSavedFileLoadsBackWhole()
    {
        dialogs::setNextFileName(write(QStringLiteral("set.hex"), everythingSet()));
        clickLoad();
        QVERIFY(dialogs::takeShown().isEmpty());
        // A copy, so the loads that follow cannot change what they are compared with.
        const Model loaded = window->document().model;
        const bool pedalShown = window->document().model.pijl_exp;

        const QString saved = dir.filePath(QStringLiteral("saved.hex"));
        dialogs::setNextFileName(saved);
        clickSave();
        QCOMPARE(shownTexts(), QStringList{QStringLiteral("Saved to computer")});
        // Another file is loaded in between, and the model must differ afterwards. Without this
        // step the comparison after the reload would hold even if the reload did nothing.
        dialogs::setNextFileName(QStringLiteral(BQ_SOURCE_DIR "/bin/default.hex"));
        clickLoad();
        QVERIFY(!window->document().model.sameSettings(loaded));

        dialogs::setNextFileName(saved);
        clickLoad();
        // Covers both loads since the save: neither may ask about unsaved changes or report
        // anything.
        QVERIFY(dialogs::takeShown().isEmpty());
        QVERIFY(window->document().model.sameSettings(loaded));
        QCOMPARE(window->document().model.pijl_exp, pedalShown);
        for (int k = 0; k < PEDRIN_ACTIONS; ++k) {
            // The Pedrin actions follow the first MAX2 entries of ias. Their widgets are checked
            // against the model, since equal models alone would not show that the screen was
            // refreshed.
            const Cmd &cmd = loaded.ias[MAX2 + k].cmd[0];
            QCOMPARE(child<QLineEdit>(window.get(), QStringLiteral("entry_name_pedrin_%1").arg(k))->text(),
                     loaded.ias[MAX2 + k].name);
            QCOMPARE(child<QComboBox>(window.get(), QStringLiteral("combobox_cmd_pedrin_%1").arg(k))->currentIndex(),
                     getIndex(cmdspedrin, cmd.type));
            QCOMPARE(child<NumberField>(window.get(), QStringLiteral("spinbox_cc_pedrin_%1").arg(k))->value(), cmd.cc);
        }
        QCOMPARE(startPreset()->value(), 120);

        // Saved again, nothing moves.
        const QString again = dir.filePath(QStringLiteral("again.hex"));
        dialogs::setNextFileName(again);
        clickSave();
        QCOMPARE(fixture::readFile(again), fixture::readFile(saved));
    }

    void failedLoadChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("isError");
        QTest::addColumn<QString>("message"); // start of the one message
        QTest::newRow("vanished") << "vanished" << false << "File does not exist!";
        QTest::newRow("folder named like a file") << "folder" << false << "File does not exist!";
        QTest::newRow("unreadable") << "unreadable" << true << "Cannot read";
        QTest::newRow("not a settings image") << "text" << true << "This is not a settings file";
        QTest::newRow("too few records") << "short" << true << "This is not a settings file";
        QTest::newRow("erased") << "erased" << true << "The model marker";
        QTest::newRow("other controller") << "orlen" << false << "This is a Orlen file. Can't load data!";
    }
    void failedLoadChangesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(bool, isError);
        QFETCH(QString, message);
        // Removing the permissions does not stop root from reading, so the load would succeed
        // there.
        if (kind == QLatin1String("unreadable") && geteuid() == 0)
            QSKIP("root reads every file; the folder row covers a file that cannot be read");
        const QString path = failingFile(kind);
        const Snapshot before = editOnScreen();

        // Set only after editOnScreen, which loads a file of its own and uses up the name set for
        // it.
        dialogs::setNextFileName(path);
        const QList<dialogs::Shown> shown = discardingLoad();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind == dialogs::Shown::Error, isError);
        QVERIFY2(shown[0].text.startsWith(message), qPrintable(shown[0].text));
        verifyUnchanged(before);
    }

    void failedSaveSaysWhy_data()
    {
        QTest::addColumn<QString>("chosen");
        // Becomes "folder.hex" through the added suffix, which is the folder created at the start
        // of the test.
        QTest::newRow("folder of that name") << "folder";
        QTest::newRow("folder that does not exist") << "missing/a";
        QTest::newRow("location nobody may write") << "/proc/brisko-quarnel-test";
    }
    void failedSaveSaysWhy()
    {
        QFETCH(QString, chosen);
        QVERIFY(dir.mkdir(QStringLiteral("folder.hex")));
        dialogs::setNextFileName(chosen.startsWith(QLatin1Char('/')) ? chosen : dir.filePath(chosen));
        clickSave();
        const QList<dialogs::Shown> shown = dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, dialogs::Shown::Error);
        QVERIFY2(shown[0].text.startsWith(QLatin1String("Could not save")), qPrintable(shown[0].text));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder.hex"))).isDir());
        // A failed save must not leave a partial or temporary file behind either.
        QCOMPARE(dir.entryList(QDir::Files), QStringList());
    }

    void saveWithoutAnImageSaysSo()
    {
        // Started without a template image, the editor has nothing to encode into.
        Platform platform = test::testPlatform();
        platform.path_bin = dir.filePath(QStringLiteral("empty-bin/"));
        QVERIFY(dir.mkdir(QStringLiteral("empty-bin")));
        // The new window is built before the assignment destroys the one from init, so both exist
        // for a moment.
        window = test::startedWindow(platform);
        QVERIFY(window->document().image.newLines.empty());

        const QString name = dir.filePath(QStringLiteral("out"));
        dialogs::setNextFileName(name);
        clickSave();
        // No dialog was shown: the answer is still waiting (and is taken here).
        QCOMPARE(dialogs::openFileName(nullptr), name);
        const QList<dialogs::Shown> shown = dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, dialogs::Shown::Error);
        QCOMPARE(dir.entryList(QDir::Files), QStringList());
        QVERIFY(window->document().image.newLines.empty());
    }

private:
    // The typed name is kept apart from the model because it has not been committed and exists
    // only in its entry field.
    struct Snapshot {
        std::vector<std::string> image;
        Model model;
        QString typedName;
    };

    // Edits of three kinds: on screen only (a name typed without Return),
    // straight into the model (a typed global value), and which inner panel
    // the arrow shows.
    Snapshot editOnScreen()
    {
        HexImage image = templateImage();
        // Record 27, byte 22 is the command type of Pedrin action 0.
        fixture::setByte(image, 27, 22, TYPE_CCONOFF); // Pedrin panel shown
        dialogs::setNextFileName(write(QStringLiteral("start.hex"), image));
        clickLoad();
        // Drops whatever this preparatory load showed, so that discardingLoad finds the question
        // as its first box.
        dialogs::takeShown();
        QLineEdit *entry = child<QLineEdit>(window.get(), QStringLiteral("entry_name_pedrin_1"));
        test::retype(entry, QStringLiteral("WXYZ"));
        test::retype(startPreset(), QStringLiteral("77"));
        test::click(child<QPushButton>(window.get(), QStringLiteral("button_pijl")));
        return {window->document().image.newLines, window->document().model, entry->text()};
    }

    void verifyUnchanged(const Snapshot &before)
    {
        // A failed check returns only from this helper and not from the test, so the callers run
        // it as their last step.
        QVERIFY(window->document().image.newLines == before.image);
        QVERIFY(window->document().model.sameSettings(before.model));
        // Fixed values besides the snapshot: had an edit never taken effect, the snapshot would
        // lack it too and the comparisons above would still pass.
        QCOMPARE(window->document().model.settings.var_global_start_preset, 77);
        QCOMPARE(window->document().model.pijl_exp, true);
        QCOMPARE(child<QLineEdit>(window.get(), QStringLiteral("entry_name_pedrin_1"))->text(), before.typedName);
        QCOMPARE(startPreset()->value(), 77);
        QCOMPARE(child<QFrame>(window.get(), QStringLiteral("frame_act_as_exp"))->x(), 10);
        // start.hex gave this action TYPE_CCONOFF, and after the edits it reads "none".
        QCOMPARE(child<QComboBox>(window.get(), QStringLiteral("combobox_cmd_pedrin_0"))->currentText(),
                 QStringLiteral("none"));
    }

    QString failingFile(const QString &kind)
    {
        // The kinds "short", "erased" and "orlen" alter this image and fall through to the common
        // write at the end; the others return early. A new kind without a branch here would get
        // the untouched template.
        HexImage image = templateImage();
        if (kind == QLatin1String("vanished"))
            return dir.filePath(QStringLiteral("gone.hex"));
        if (kind == QLatin1String("folder")) {
            dir.mkdir(QStringLiteral("x.hex"));
            return dir.filePath(QStringLiteral("x.hex"));
        }
        if (kind == QLatin1String("unreadable")) {
            const QString path = write(QStringLiteral("locked.hex"), image);
            QFile::setPermissions(path, QFileDevice::Permissions());
            return path;
        }
        if (kind == QLatin1String("text")) {
            const QString path = dir.filePath(QStringLiteral("notes.hex"));
            // Gives 120 lines, well over the 50 of the "short" file, so that the two rows test
            // different faults.
            fixture::writeFile(path, QByteArray("shopping list\nmilk\n").repeated(60));
            return path;
        }
        if (kind == QLatin1String("short"))
            image.newLines.resize(50);
        // The last line is left out, because an Intel HEX file ends with a record that carries no
        // data.
        if (kind == QLatin1String("erased"))
            for (int r = 0; r < static_cast<int>(image.newLines.size()) - 1; ++r)
                for (int b = 0; b < 32; ++b)
                    fixture::setByte(image, r, b, 0xFF);
        if (kind == QLatin1String("orlen")) {
            fixture::setByte(image, MARKER, 22, 0x12);
            // A decode would put 3 where verifyUnchanged expects the typed 77.
            fixture::setByte(image, 14, 23, 3); // would show if decoded
        }
        return write(kind + QStringLiteral(".hex"), image);
    }

    QString write(const QString &fileName, const HexImage &image)
    {
        const QString path = dir.filePath(fileName);
        // QVERIFY cannot be used in a function that returns a value. qFail marks the test as
        // failed but does not leave, so the path is returned regardless.
        if (!fixture::writeFile(path, fixture::joined(image.newLines)))
            QTest::qFail("cannot write the test file", __FILE__, __LINE__);
        return path;
    }

    static QStringList shownTexts()
    {
        QStringList texts;
        for (const dialogs::Shown &s : dialogs::takeShown())
            texts.append(s.text);
        return texts;
    }

    NumberField *startPreset() const
    {
        // Looked up in the current window on each call, so it stays right after a test replaces
        // the window.
        return child<NumberField>(window.get(), QStringLiteral("spinbox_global_start_preset"));
    }
    // The edits on screen are unsaved: the load asks first, and is told to
    // go on without saving them.
    // Returns the boxes shown after the question.
    QList<dialogs::Shown> discardingLoad()
    {
        // Queued before the click, because the question is answered while the click is still being
        // handled.
        dialogs::queueAnswer(QMessageBox::Discard);
        clickLoad();
        QList<dialogs::Shown> shown = dialogs::takeShown();
        if (shown.isEmpty() || shown.first().text != QLatin1String("The settings have unsaved changes. Save them first?"))
            QTest::qFail("the load did not ask about the unsaved changes", __FILE__, __LINE__);
        // Leaves out the question: question and error become just the error, and a cancelled load
        // gives an empty list.
        return shown.mid(1);
    }
    void clickLoad() { test::click(child<QPushButton>(window.get(), QStringLiteral("button_load_from_computer"))); }
    void clickSave() { test::click(child<QPushButton>(window.get(), QStringLiteral("button_save_to_computer"))); }

    // Members are destroyed in reverse order, so the window goes before the folder here as well,
    // as in cleanup.
    std::unique_ptr<QTemporaryDir> tmp;
    QDir dir;
    std::unique_ptr<MainWindow> window;
};

QTEST_MAIN(TestFileTransfer)
#include "test_file_transfer.moc"
