// Nothing discards unsaved changes without asking: closing the window,
// "load from computer", a dropped file, a file the system hands over (Finder
// on macOS) and "load from Tavik" first offer to save them, and each answer
// does what it says.
#include "control_bar_files.h"
#include "history_fixture.h"
#include "panels/normal_press_panel.h"
#include "actions/device_actions.h"
#include "transfer/device_transfer.h"
#include "user_actions.h"
#include "window_fixture.h"

#include <QFileOpenEvent>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

using namespace bq;
using bq::test::child;

namespace {

// Drives the real window through each way of losing settings and compares what the dialogs
// recorded, the disk holds and the document contains afterwards. init() gives each row a fresh
// window and a loadable file whose first name starts with Z, so that letter shows that a load went
// through. Answers and file names have to be queued before the action, because dialogs are
// answered while it runs. takeShown() hands over the recorded boxes afterwards, and cleanup()
// drops leftovers before the next row.
const QString kQuestion = QStringLiteral("The settings have unsaved changes. Save them first?");

enum class Via { Close, Load, Drop, HandedOver, Read };
enum class Answer { Save, SaveCancelled, Discard, Cancel };

} // namespace

// QFETCH and addColumn need the enums as metatypes. The macro specialises a template of Qt's, so
// it has to stand at global scope, outside the namespace.
Q_DECLARE_METATYPE(Via)
Q_DECLARE_METATYPE(Answer)

class TestUnsavedGuard : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> w;
    QTemporaryDir tmp;
    QString other; // a loadable file whose first name differs

    // A failing QVERIFY returns from this helper only: the test is marked as failed, but its
    // caller runs on.
    void edit() { QVERIFY(test::choose(test::part<NormalPressPanel>(&*w)->combobox_kleur_np, QStringLiteral("red"))); }

    void drop(const QString &path)
    {
        // sendEvent() delivers before it returns, so the mime data and both events may live on the
        // stack.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at(300, 300);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &enter);
        // In a real drag a refused enter is never followed by a drop. Here the drop is sent by
        // hand and would arrive anyway, so acceptance is checked separately.
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &dropped);
    }

    // Runs the action; true when it went on past the question.
    bool perform(Via via)
    {
        switch (via) {
        case Via::Close: w->close(); return !w->isVisible();
        case Via::Load:
            dialogs::setNextFileName(other);
            test::click(child<QPushButton>(w.get(), QStringLiteral("button_load_from_computer")));
            return w->document().model.ias[0].name.startsWith(QLatin1Char('Z'));
        case Via::Drop: drop(other); return w->document().model.ias[0].name.startsWith(QLatin1Char('Z'));
        case Via::HandedOver: {
            // The event goes to the application object, not to the window. processEvents() then
            // lets queued work run before the document is looked at.
            QFileOpenEvent event(other);
            QApplication::sendEvent(qApp, &event);
            QCoreApplication::processEvents();
            return w->document().model.ias[0].name.startsWith(QLatin1Char('Z'));
        }
        case Via::Read: {
            // An avrdude that is not there: a read that goes on fails at once.
            DeviceSetup setup;
            setup.avrdude.program = tmp.filePath(QStringLiteral("no-avrdude"));
            setup.exchangeFolder = tmp.path();
            test::part<DeviceActions>(w.get())->useDevice(new DeviceTransfer(setup, w.get()));
            test::click(child<QPushButton>(w.get(), QStringLiteral("button_load_from_device")));
            // The question, if any, then the read's failure.
            return dialogs::takeShown().size() >= (w->isWindowModified() ? 2 : 1);
        }
        }
        return false;
    }

private slots:
    void init()
    {
        w = test::startedWindow();
        HexImage image = fixture::templateImage();
        fixture::setByte(image, 0, 24, 'Z'); // first letter of the first name
        other = tmp.filePath(QStringLiteral("other.hex"));
        QVERIFY(fixture::writeFile(other, fixture::joined(image.newLines)));
    }
    void cleanup()
    {
        dialogs::takeShown();
        dialogs::forgetAnswers();
        w.reset();
        // tmp outlives the rows, so a file kept by one row would make the next one's exists()
        // check see a save that never happened.
        QFile::remove(tmp.filePath(QStringLiteral("kept.hex")));
    }

    void answers_data()
    {
        QTest::addColumn<Via>("via");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("saved");
        const std::pair<const char *, Via> vias[] = {
            {"close", Via::Close}, {"load", Via::Load}, {"drop", Via::Drop},
            {"handed over", Via::HandedOver}, {"read", Via::Read}};
        // Five ways times four answers give twenty rows. Save and Discard both go on, but only
        // Save leaves a file.
        for (const auto &[name, via] : vias) {
            QTest::addRow("%s: save", name) << via << Answer::Save << true << true;
            QTest::addRow("%s: save dialog cancelled", name) << via << Answer::SaveCancelled << false << false;
            QTest::addRow("%s: discard", name) << via << Answer::Discard << true << false;
            QTest::addRow("%s: cancel", name) << via << Answer::Cancel << false << false;
        }
    }
    void answers()
    {
        QFETCH(Via, via);
        QFETCH(Answer, answer);
        QFETCH(bool, goesOn);
        QFETCH(bool, saved);
        edit();
        // A copy, taken before the action, because a load that goes on replaces the document's
        // model.
        const Model edited = w->document().model;
        const QString savedPath = tmp.filePath(QStringLiteral("kept.hex"));
        // Save and SaveCancelled press the same button; they part only at the file name queued for
        // the save dialog.
        const QMessageBox::StandardButton button = answer == Answer::Discard ? QMessageBox::Discard
                                                   : answer == Answer::Cancel ? QMessageBox::Cancel
                                                                              : QMessageBox::Save;
        // For Via::Load the save name queued here comes before the load name that perform() adds,
        // matching the order in which the two dialogs open.
        dialogs::queueAnswer(button);
        if (answer == Answer::Save)
            dialogs::setNextFileName(savedPath);
        else if (answer == Answer::SaveCancelled)
            dialogs::setNextFileName(QString());

        const bool wentOn = perform(via);
        QCOMPARE(wentOn, goesOn);
        const QList<dialogs::Shown> shown = dialogs::takeShown();
        // For Via::Read the list is already empty, as perform() took the boxes to count them.
        QVERIFY(!shown.isEmpty() || via == Via::Read);
        QCOMPARE(QFile::exists(savedPath), saved);
        if (saved) {
            Model reread;
            HexImage image;
            QVERIFY(loadImageFile(savedPath, image, reread).decoded);
            QVERIFY(reread.sameSettings(edited));
        }
        // An action that stops must keep the edit and also the modified mark, or the next close
        // would not ask.
        if (!goesOn) {
            QVERIFY(w->document().model.sameSettings(edited));
            QVERIFY(w->isWindowModified());
        }
    }

    // With nothing unsaved, nothing is asked.
    void unmodifiedAsksNothing()
    {
        drop(other);
        QVERIFY(dialogs::takeShown().isEmpty());
        QVERIFY(w->document().model.ias[0].name.startsWith(QLatin1Char('Z')));
        // Undoing the one edit has to bring back the unmodified state, so the close succeeds with
        // no answer queued.
        edit();
        test::pressUndo(w.get());
        QVERIFY(w->close());
    }

    // A name typed into the panel without Return counts as unsaved.
    void typedNameIsAskedAbout()
    {
        // The keys leave the name uncommitted. Closing must take it into the model before deciding
        // whether to ask, which is why the model holds TYPD even after Cancel.
        test::retype(child<QLineEdit>(w.get(), QStringLiteral("entry_name_np")), QStringLiteral("TYPD"));
        dialogs::queueAnswer(QMessageBox::Cancel);
        QVERIFY(!w->close());
        // value(0) yields a default entry for an empty list, so a missing question fails the
        // comparison instead of reading out of range.
        QCOMPARE(dialogs::takeShown().value(0).text, kQuestion);
        QCOMPARE(w->document().model.ias[0].name, QStringLiteral("TYPD"));
    }

    // A dropped file that is refused changes nothing and adds no step.
    void refusedDropChangesNothing()
    {
        const QString bad = tmp.filePath(QStringLiteral("bad.hex"));
        // A lone end-of-file record is well-formed Intel HEX but carries no data.
        QVERIFY(fixture::writeFile(bad, ":00000001FF\n"));
        const Model before = w->document().model;
        drop(bad);
        // The one box is the refusal: nothing was unsaved, so no question came before it.
        QCOMPARE(dialogs::takeShown().size(), 1);
        QVERIFY(w->document().model.sameSettings(before));
        QCOMPARE(w->document().undoStack().count(), 0);
    }
};

QTEST_MAIN(TestUnsavedGuard)
#include "test_unsaved_guard.moc"
