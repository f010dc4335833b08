// Files the system hands the editor (Finder's "Open With", a double click,
// a drop on the Dock icon), as the application's file-open events: at
// start-up in place of the template, later as "load from computer" opens a
// file, with its question and its boxes.
#include "control_bar_files.h"
#include "history_fixture.h"
#include "panels/button_pages.h"
#include "panels/normal_press_panel.h"
#include "user_actions.h"
#include "window_fixture.h"

#include <QDialog>
#include <QFileOpenEvent>
#include <QPushButton>
#include <QUrl>

using namespace bq;
using bq::test::child;

namespace {

const QString kQuestion = QStringLiteral("The settings have unsaved changes. Save them first?");
const QString kOpenedName = QStringLiteral("OPND");

// When the file comes, seen from main(): while the window is built (before
// startUp), queued before start-up, or handed over while the event loop
// starts after the window was shown, as macOS does at launch.
enum class Arrives { WhileBuilding, QueuedBefore, AsLoopStarts };
enum class File { Good, Bad };

// As the system delivers it: to the application, at once.
void handOver(const QString &path)
{
    QFileOpenEvent event(path);
    QApplication::sendEvent(qApp, &event);
}

void handOver(const QUrl &url)
{
    QFileOpenEvent event(url);
    QApplication::sendEvent(qApp, &event);
}

} // namespace

Q_DECLARE_METATYPE(Arrives)
Q_DECLARE_METATYPE(File)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class TestFileOpenEvents : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> w;
    QTemporaryDir tmp;
    QString good; // the template with its first button renamed
    QString bad;  // not a settings image

    QString path(File file) const { return file == File::Good ? good : bad; }
    QString firstName() const { return test::part<ButtonPages>(w.get())->label_knop_name[0]->text(); }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void edit() { QVERIFY(test::choose(test::part<NormalPressPanel>(w.get())->combobox_kleur_np, QStringLiteral("red"))); }

    // The box "load from computer" shows for the same file.
    QList<dialogs::Shown> boxesOfLoad(const QString &file)
    {
        dialogs::setNextFileName(file);
        test::click(child<QPushButton>(w.get(), QStringLiteral("button_load_from_computer")));
        return dialogs::takeShown();
    }

private slots:
    void initTestCase()
    {
        HexImage image = fixture::templateImage();
        fixture::setBytes(image, 0, 24, kOpenedName.toLatin1());
        good = tmp.filePath(QStringLiteral("opened in finder.hex"));
        QVERIFY(fixture::writeFile(good, fixture::joined(image.newLines)));
        bad = tmp.filePath(QStringLiteral("not settings.hex"));
        QVERIFY(fixture::writeFile(bad, ":00000001FF\n"));
    }
    void cleanup()
    {
        dialogs::takeShown();
        dialogs::forgetAnswers();
        w.reset();
    }

    void atStartUp_data()
    {
        QTest::addColumn<Arrives>("arrives");
        QTest::addColumn<File>("file");
        const std::pair<const char *, Arrives> times[] = {{"while the window is built", Arrives::WhileBuilding},
                                                          {"queued before start-up", Arrives::QueuedBefore},
                                                          {"as the event loop starts", Arrives::AsLoopStarts}};
        for (const auto &[name, when] : times) {
            QTest::addRow("%s, a settings file", name) << when << File::Good;
            QTest::addRow("%s, not a settings file", name) << when << File::Bad;
        }
    }
    // The file takes the template's place: no question, no step back to the
    // template, nothing unsaved. A refused one leaves the template, with the
    // box a load of it shows.
    void atStartUp()
    {
        QFETCH(Arrives, arrives);
        QFETCH(File, file);
        dialogs::setRecording(true);
        w = std::make_unique<MainWindow>(test::testPlatform(), MainWindow::Building::VisibleFirst);
        if (arrives == Arrives::WhileBuilding)
            handOver(path(file));
        if (arrives == Arrives::QueuedBefore)
            QCoreApplication::postEvent(qApp, new QFileOpenEvent(path(file)));
        w->startUp();
        w->show();
        if (arrives == Arrives::AsLoopStarts)
            handOver(path(file));
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        settle();

        const QList<dialogs::Shown> shown = dialogs::takeShown();
        QCOMPARE(w->document().undoStack().count(), 0);
        QVERIFY(!w->isWindowModified());
        if (file == File::Good) {
            QVERIFY(shown.isEmpty());
            QCOMPARE(firstName(), kOpenedName);
            QCOMPARE(w->document().fileName(), good);
            return;
        }
        QCOMPARE(w->document().image.newLines, fixture::templateImage().newLines);
        QVERIFY(w->document().fileName().isEmpty());
        QVERIFY(firstName() != kOpenedName);
        const QList<dialogs::Shown> ofLoad = boxesOfLoad(bad);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(ofLoad.size(), 1);
        QCOMPARE(shown[0].kind, dialogs::Shown::Error);
        QCOMPARE(shown[0].text, ofLoad[0].text);
    }

    void whileRunning_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<File>("file");
        QTest::addColumn<bool>("opens");
        QTest::newRow("nothing unsaved") << false << QMessageBox::NoButton << File::Good << true;
        QTest::newRow("unsaved edits, discard") << true << QMessageBox::Discard << File::Good << true;
        QTest::newRow("unsaved edits, save") << true << QMessageBox::Save << File::Good << true;
        QTest::newRow("unsaved edits, cancel") << true << QMessageBox::Cancel << File::Good << false;
        QTest::newRow("nothing unsaved, not a settings file") << false << QMessageBox::NoButton << File::Bad << false;
        QTest::newRow("unsaved edits, discard, not a settings file")
            << true << QMessageBox::Discard << File::Bad << false;
    }
    // As "load from computer": the question over unsaved changes first, one
    // undo step, the file's settings on screen; a refused file changes
    // nothing and shows the box a load of it shows.
    void whileRunning()
    {
        QFETCH(bool, edited);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(File, file);
        QFETCH(bool, opens);
        w = test::startedWindow();
        settle();
        if (edited)
            edit();
        const QStringList before = test::screen(w.get());
        const HexImage imageBefore = w->document().image;
        const int stepsBefore = w->document().undoStack().count();
        const QString saved = tmp.filePath(QStringLiteral("kept.hex"));
        QFile::remove(saved);
        if (answer != QMessageBox::NoButton)
            dialogs::queueAnswer(answer);
        if (answer == QMessageBox::Save)
            dialogs::setNextFileName(saved);

        handOver(path(file));
        settle();

        QList<dialogs::Shown> shown = dialogs::takeShown();
        if (edited) {
            QVERIFY(!shown.isEmpty());
            QCOMPARE(shown.takeFirst().text, kQuestion);
        }
        if (answer == QMessageBox::Save) {
            QVERIFY(QFile::exists(saved));
            QCOMPARE(shown.takeFirst().text, QStringLiteral("Saved to computer"));
        }
        if (opens) {
            QVERIFY(shown.isEmpty());
            QCOMPARE(firstName(), kOpenedName);
            QCOMPARE(w->document().fileName(), good);
            QVERIFY(!w->isWindowModified());
            QCOMPARE(w->document().undoStack().count(), stepsBefore + 1);
            test::pressUndo(w.get());
            QCOMPARE(test::screen(w.get()), before);
            return;
        }
        QCOMPARE(w->document().undoStack().count(), stepsBefore);
        QCOMPARE(test::screen(w.get()), before);
        QCOMPARE(w->isWindowModified(), edited);
        if (file == File::Bad) {
            QCOMPARE(w->document().image.newLines, imageBefore.newLines);
            if (answer != QMessageBox::Cancel && edited)
                dialogs::queueAnswer(QMessageBox::Discard);
            const QList<dialogs::Shown> ofLoad = boxesOfLoad(bad);
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].kind, dialogs::Shown::Error);
            QCOMPARE(shown[0].text, ofLoad.constLast().text);
        } else {
            QVERIFY(shown.isEmpty());
        }
    }

    // Under an open box (or a transfer's progress) the file waits until it
    // is closed, so nothing changes behind it.
    void waitsForAnOpenDialog()
    {
        w = test::startedWindow();
        settle();
        QDialog box(w.get());
        box.setModal(true);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        handOver(good);
        QTest::qWait(300);
        QVERIFY(firstName() != kOpenedName);
        box.close();
        QTRY_COMPARE(firstName(), kOpenedName);
        QCOMPARE(w->document().undoStack().count(), 1);
    }

    // Only local files are opened; anything else is left to others.
    void remoteAddressIsLeftAlone()
    {
        w = test::startedWindow();
        settle();
        const QStringList before = test::screen(w.get());
        handOver(QUrl(QStringLiteral("https://bq.example/settings.hex")));
        settle();
        QVERIFY(dialogs::takeShown().isEmpty());
        QCOMPARE(test::screen(w.get()), before);
        QCOMPARE(w->document().undoStack().count(), 0);
    }
};

QTEST_MAIN(TestFileOpenEvents)
#include "test_file_open_events.moc"
