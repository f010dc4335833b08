// The review before sending, through the real window, the real avrdude and
// the simulated controller: after a read the user sees what a send changes
// on Tavik and may cancel; without a read the send goes as before.
#include "image_fixture.h"
#include "device_actions.h"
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

const QString kReviewText = QStringLiteral("Sending changes these settings on Tavik, compared with what was read from it:");

QByteArray templateEeprom()
{
    QByteArray bytes(4096, char(0xFF));
    const HexImage image{fixture::splitLines(fixture::readFile(QStringLiteral(BQ_SOURCE_DIR "/bin/default.hex")))};
    for (int r = 0; r < 128 && r < static_cast<int>(image.newLines.size()); ++r)
        bytes.replace(r * 32, 32, fixture::bytesAt(image, r, 0, 32));
    bytes.replace(24, 4, "Zork");
    return bytes;
}

} // namespace

class TestSendReview : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void withoutAReadTheSendIsNotReviewed();
    void afterAReadTheSendShowsWhatChanges();
    void theRealBoxSendsOnItsSendButton();

private:
    void press(const char *button) { test::click(test::child<QPushButton>(window.get(), QLatin1String(button))); }
    void rename(const QString &name)
    {
        auto *entry = test::child<QLineEdit>(window.get(), QStringLiteral("entry_name_np"));
        test::retype(entry, name);
        QTest::keyClick(entry, Qt::Key_Return);
    }
    QByteArray eeprom() const { return fixture::readFile(dir->filePath("eeprom.bin")); }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QProcess> controller;
    std::unique_ptr<MainWindow> window;
};

void TestSendReview::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(fixture::writeFile(dir->filePath("eeprom.bin"), templateEeprom()));
    controller = std::make_unique<QProcess>();
    controller->start(QStringLiteral(BQ_SIM), {"--link", dir->filePath("tty"), "--eeprom", dir->filePath("eeprom.bin"),
                                               "--flash-out", dir->filePath("flash.bin")});
    QByteArray out;
    while (!out.contains("ready\n") && controller->waitForReadyRead(5000))
        out += controller->readAllStandardOutput();
    QVERIFY(out.contains("ready\n"));
    window = test::startedWindow();
    DeviceSetup setup;
    setup.style = DeviceSetup::Style::Direct;
    setup.avrdude.program = QStringLiteral("/usr/bin/avrdude");
    setup.avrdude.programmer = {"-c", "arduino", "-P", dir->filePath("tty"), "-b", "115200"};
    setup.exchangeFolder = dir->filePath("exchange");
    setup.backupFolder = dir->filePath("Documents");
    test::part<DeviceActions>(window.get())->useDevice(new DeviceTransfer(setup, window.get()));
}

void TestSendReview::cleanup()
{
    window.reset();
    controller->terminate();
    controller->waitForFinished(5000);
    controller.reset();
    dir.reset();
    dialogs::setRecording(true);
    dialogs::takeShown();
}

void TestSendReview::withoutAReadTheSendIsNotReviewed()
{
    rename(QStringLiteral("Edit"));
    press("button_save_to_device");
    const QList<dialogs::Shown> shown = dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("Sent to Tavik"));
    QCOMPARE(eeprom().mid(24, 4), QByteArray("Edit"));
}

void TestSendReview::afterAReadTheSendShowsWhatChanges()
{
    press("button_load_from_device");
    dialogs::takeShown();
    QCOMPARE(window->document().model.ias[0].name, QStringLiteral("Zork"));
    rename(QStringLiteral("Edit"));
    const QByteArray before = eeprom();

    dialogs::queueAnswer(QMessageBox::Cancel);
    press("button_save_to_device");
    QList<dialogs::Shown> shown = dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, kReviewText + QStringLiteral("\n\nPage 1, IA 1: name \"Zork\" → \"Edit\""));
    QCOMPARE(eeprom(), before); // cancelled: nothing sent

    dialogs::queueAnswer(QMessageBox::Ok);
    press("button_save_to_device");
    shown = dialogs::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.last().text, QStringLiteral("Sent to Tavik"));
    QCOMPARE(eeprom().mid(24, 4), QByteArray("Edit"));

    // Tavik now holds what was sent, so the next review compares with that.
    press("button_save_to_device");
    shown = dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("No changes\n\n"));
}

void TestSendReview::theRealBoxSendsOnItsSendButton()
{
    press("button_load_from_device");
    dialogs::takeShown();
    rename(QStringLiteral("Real"));
    QString listed;
    bool answered = false;
    dialogs::setRecording(false);
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!box || box->objectName() != QLatin1String("dialog_list_question"))
            return;
        poll.stop();
        listed = test::child<QPlainTextEdit>(box, QStringLiteral("text_list_question"))->toPlainText();
        // The outcome of the send is recorded again, not shown.
        dialogs::setRecording(true);
        test::click(test::child<QPushButton>(box, QStringLiteral("button_accept")));
        answered = true;
    });
    poll.start(20);
    press("button_save_to_device");
    QVERIFY(answered);
    QCOMPARE(listed, QStringLiteral("Page 1, IA 1: name \"Zork\" → \"Real\""));
    QCOMPARE(eeprom().mid(24, 4), QByteArray("Real"));
}

QTEST_MAIN(TestSendReview)
#include "test_send_review.moc"
