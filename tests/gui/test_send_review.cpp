// The review before sending, through the real window, the real avrdude and
// the simulated controller: the send reads Tavik first, and the user sees
// what it changes compared with what Tavik holds now, and may cancel.
#include "image_fixture.h"
#include "sim_controller.h"
#include "actions/device_actions.h"
#include "transfer/device_transfer.h"
#include "user_actions.h"
#include "window_fixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace bq;

namespace {

// Each test starts a simulated controller on a prepared EEPROM, acts on the window as a user
// would, and compares three things: the recorded dialogs, the controller's EEPROM and its count of
// written bytes. Dialogs are normally recorded and answered from a queue, so an answer has to be
// queued before the click that needs it. The last test turns recording off to meet the real review
// box, and the cleanup turns it on again. Window, controller and temporary folder are made anew
// around each test.
QString review(const QString &size, const QString &changes)
{
    // The two-argument arg() fills both places in one pass, so a percent sign inside the list of
    // changes is not taken for a placeholder.
    return QStringLiteral("Sending writes %1 to Tavik. Compared with what Tavik holds now, it changes:\n\n%2")
        .arg(size, changes);
}

QByteArray templateEeprom()
{
    // 4096 bytes are 128 rows of 32; whatever the image does not cover stays 0xFF.
    QByteArray bytes(4096, char(0xFF));
    const HexImage image{fixture::splitLines(fixture::readFile(QStringLiteral(BQ_SOURCE_DIR "/bin/default.hex")))};
    // Row r lands at offset r * 32, so row 3 fills bytes 96 to 127. The second bound stops at the
    // end of a shorter image.
    for (int r = 0; r < 128 && r < static_cast<int>(image.newLines.size()); ++r)
        bytes.replace(r * 32, 32, fixture::bytesAt(image, r, 0, 32));
    // The first name starts at byte 24. Four bytes replace four, so the length and the offsets
    // after it stay as they are.
    bytes.replace(24, 4, "Zork");
    return bytes;
}

} // namespace

class TestSendReview : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void theReviewComparesWithWhatTavikHoldsNow();
    void aChangeOnTavikSinceTheLastReadIsReviewed();
    void theRealBoxSendsOnReturn();

private:
    void press(const char *button) { test::click(test::child<QPushButton>(window.get(), QLatin1String(button))); }
    // Return commits the name to the settings; text that is only typed would still be waiting in
    // the field.
    void rename(const QString &name)
    {
        auto *entry = test::child<QLineEdit>(window.get(), QStringLiteral("entry_name_np"));
        test::retype(entry, name);
        QTest::keyClick(entry, Qt::Key_Return);
    }
    QByteArray eeprom() const { return controller->eepromNow(); }
    QByteArray written() const { return QByteArray::number(controller->written()); }
    void startController(const QStringList &extra = {}) { QVERIFY(controller->start(templateEeprom(), extra)); }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<test::Controller> controller;
    std::unique_ptr<MainWindow> window;
};

void TestSendReview::init()
{
    // The folder comes first because the controller is built on it, and the window must exist
    // before its device actions can be pointed at the controller.
    dir = std::make_unique<QTemporaryDir>();
    controller = std::make_unique<test::Controller>(*dir);
    window = test::startedWindow();
    test::part<DeviceActions>(window.get())->useDevice(new DeviceTransfer(controller->setup(*dir), window.get()));
}

void TestSendReview::cleanup()
{
    // The window goes first, while the controller and folder its transfer was set up with still
    // exist.
    window.reset();
    controller.reset();
    dir.reset();
    // Repeated here because a test that fails between switching recording off and on would leave
    // real boxes for the next one.
    dialogs::setRecording(true);
    dialogs::takeShown();
}

void TestSendReview::theReviewComparesWithWhatTavikHoldsNow()
{
    // No read in this run: Tavik's "Zork" is found by the send's own read.
    startController();
    rename(QStringLiteral("Edit"));
    const QByteArray before = eeprom();
    const std::vector<std::string> imageBefore = window->document().image.newLines;

    // The click below returns only when the send is over, so the answer must be waiting
    // beforehand.
    dialogs::queueAnswer(QMessageBox::Cancel);
    press("button_save_to_device");
    QList<dialogs::Shown> shown = dialogs::takeShown();
    // One box means the review alone: a cancelled send reports no outcome.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, review("1 page (4 bytes changed)", "Page 1, IA 1: name \"Zork\" → \"Edit\""));
    // Cancelled: nothing written, nothing in the editor changed.
    QCOMPARE(eeprom(), before);
    QCOMPARE(written(), QByteArray("0"));
    QVERIFY(window->document().image.newLines == imageBefore);
    QVERIFY(window->isWindowModified());

    // Named as on Tavik again: nothing to send, no review, and sent all the same.
    rename(QStringLiteral("Zork"));
    QVERIFY(window->isWindowModified());
    press("button_save_to_device");
    shown = dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("Tavik already holds these settings"));
    QCOMPARE(written(), QByteArray("0"));
    // The mark goes although the write count is still 0, since the editor and the controller now
    // agree.
    QVERIFY(!window->isWindowModified());
}

void TestSendReview::aChangeOnTavikSinceTheLastReadIsReviewed()
{
    // Once the load has ended, IA 2's name on Tavik changes from "PC 2" to "QC 2".
    startController({"--change-after-run", "1:38:51"});
    press("button_load_from_device");
    // Drops the boxes of the load, so that the count after the send covers the send alone.
    dialogs::takeShown();
    QCOMPARE(window->document().model.ias[0].name, QStringLiteral("Zork"));
    QCOMPARE(window->document().model.ias[1].name, QStringLiteral("PC 2"));
    rename(QStringLiteral("Edit"));

    dialogs::queueAnswer(QMessageBox::Ok);
    press("button_save_to_device");
    QList<dialogs::Shown> shown = dialogs::takeShown();
    QCOMPARE(shown.size(), 2);
    // Four letters differ between "Zork" and "Edit" and one between "QC 2" and "PC 2", which makes
    // 5 bytes. The user edited only IA 1; the second line comes from the change made after the
    // load.
    QCOMPARE(shown.first().text, review("2 pages (5 bytes changed)", "Page 1, IA 1: name \"Zork\" → \"Edit\"\n"
                                                             "Page 1, IA 2: name \"QC 2\" → \"PC 2\""));
    QCOMPARE(shown.last().text, QStringLiteral("Sent to Tavik\n\n2 pages written (5 bytes changed) and verified."));
    QCOMPARE(eeprom(), fixture::eepromBytes(fixture::joined(window->document().image.newLines)));
    QCOMPARE(written(), QByteArray("16"));
    QVERIFY(!window->isWindowModified());

    // Tavik now holds what was sent.
    press("button_save_to_device");
    shown = dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("Tavik already holds these settings"));
    // The same count as before shows that the second send wrote nothing.
    QCOMPARE(written(), QByteArray("16"));
}

void TestSendReview::theRealBoxSendsOnReturn()
{
    startController();
    rename(QStringLiteral("Real"));
    QString listed;
    bool answered = false;
    // With recording off the review opens as a real modal box and blocks the click, so the timer
    // has to answer it from inside the box's own event loop.
    dialogs::setRecording(false);
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // No box yet, or a different one: the next timeout looks again.
        if (!box || box->objectName() != QLatin1String("dialog_list_question"))
            return;
        // Stopped before the keys are sent, so that a further timeout cannot handle the same box
        // twice.
        poll.stop();
        listed = test::child<QPlainTextEdit>(box, QStringLiteral("text_list_question"))->toPlainText();
        // The outcome of the send is recorded again, not shown.
        dialogs::setRecording(true);
        // Return on the dialog presses its default button, so this has to hold for the key below
        // to mean "send".
        QVERIFY(test::child<QPushButton>(box, QStringLiteral("button_accept"))->isDefault());
        QTest::keyClick(box, Qt::Key_Return);
        answered = true;
    });
    poll.start(20);
    press("button_save_to_device");
    QVERIFY(answered);
    QCOMPARE(listed, QStringLiteral("Page 1, IA 1: name \"Zork\" → \"Real\""));
    QCOMPARE(eeprom().mid(24, 4), QByteArray("Real"));
    const QList<dialogs::Shown> shown = dialogs::takeShown();
    // Only the outcome is recorded, as the review was shown for real.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("Sent to Tavik\n\n1 page written (4 bytes changed) and verified."));
}

QTEST_MAIN(TestSendReview)
#include "test_send_review.moc"
