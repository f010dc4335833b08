// Device care through the real window, the real avrdude and the simulated
// controller: settings put back after a firmware update that erased them,
// failed transfers that say in plain words what is wrong, Test Connection.
#include "panels/info_panel.h"
#include "sim_controller.h"
#include "user_actions.h"
#include "window_fixture.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace bq;
using test::Controller;
using test::controllerEeprom;
using test::hexBytes;
using test::kEepromBytes;

namespace {

// The first line of an error box. The tests compare these texts word for word, so new wording in
// the application has to be copied here.
const QString kTargetSilent =
    QStringLiteral("The programmer cannot reach Tavik. Is Tavik switched on and the cable seated?");
const QString kErased =
    QStringLiteral("Writing the firmware erased Tavik's settings. Put them back from the backup now?");
const QString kWrongChip =
    QStringLiteral("This is not a Tavik (the chip answered as 1E 97 02, an m128). Nothing was written.");
// The address is the cell that the simulator's corrupt mode stores wrongly. A write that covers
// 0x0123 reads back different there first.
const QString kDifferent = QStringLiteral("What Tavik holds now differs from what was sent, first at address 0x0123.");

// 300 bytes of firmware as Intel HEX, none ending in 0xFF.
QByteArray firmwareHex()
{
    std::string text;
    // Ten records: addresses 0 to 256 carry 32 bytes each, and the one at 288 carries the
    // remaining 12. The remainder by 251 keeps each value at 250 or less, so 0xFF cannot occur:
    // byte 36 gives 36 * 7 + 3 = 255, stored as 4.
    for (int address = 0; address < 300; address += 32) {
        std::vector<int> bytes;
        for (int i = address; i < qMin(300, address + 32); ++i)
            bytes.push_back((i * 7 + 3) % 251);
        text += fixture::record(address, bytes);
    }
    return QByteArray::fromStdString(text + fixture::eofRecord());
}

// Drops the kind of each box, so that a whole run of boxes compares with a plain list of expected
// texts, order and number included.
QStringList texts(const QList<dialogs::Shown> &shown)
{
    QStringList list;
    for (const dialogs::Shown &s : shown)
        list << s.text;
    return list;
}

} // namespace

// QObject has to stay the first base, as moc requires. The bench supplies the window, the
// controller, the device setup and the temporary folder. Qt Test calls init() and cleanup() around
// each data row, so a row starts with a new bench and its changes to the device setup do not reach
// the next.
class TestDeviceCare : public QObject, private test::SimulatedBench {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void settingsPutBackAfterAFirmwareUpdate_data();
    void settingsPutBackAfterAFirmwareUpdate();
    void failedCheckOrRestoreKeepsTheBackup_data();
    void failedCheckOrRestoreKeepsTheBackup();
    void failedTransfersLeadWithOnePlainSentence_data();
    void failedTransfersLeadWithOnePlainSentence();
    void aDifferenceAfterSendingOffersToSendAgain();
    void testConnectionSaysWhatItFound_data();
    void testConnectionSaysWhatItFound();
    void noAccessBoxCopiesTheUdevRule();

private:
    // The click runs the whole handler, transfer and boxes included, before it returns. Answers
    // and file names must therefore be queued before the press, and results can be read straight
    // after it.
    void press(const QString &button) { test::click(test::child<QPushButton>(window.get(), button)); }
    QString backupFile() const;
    void updateFirmware();

};

void TestDeviceCare::init()
{
    openBench();
}

void TestDeviceCare::cleanup() { closeBench(); }

// Gives an empty string unless exactly one backup exists. A second backup from the same update
// thus fails the callers' check just as a missing one does.
QString TestDeviceCare::backupFile() const
{
    const QDir documents(dir->filePath(QStringLiteral("Documents")));
    const QStringList backups = documents.entryList({QStringLiteral("Tavik settings backup *.hex")}, QDir::Files);
    return backups.size() == 1 ? documents.filePath(backups.first()) : QString();
}

// Saves the firmware under a name with a blank and a dot in it, then hands that path to the next
// file dialog. A failed QVERIFY returns from this helper only, not from the test that called it.
void TestDeviceCare::updateFirmware()
{
    const QString firmware = dir->filePath(QStringLiteral("tavik 1.02.hex"));
    QVERIFY(fixture::writeFile(firmware, firmwareHex()));
    dialogs::setNextFileName(firmware);
    press(QStringLiteral("button_update_firmware"));
}

void TestDeviceCare::settingsPutBackAfterAFirmwareUpdate_data()
{
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("told"); // the boxes; %BACKUP% stands for the backup file
    QTest::addColumn<bool>("settingsKept");

    const QString updated = QStringLiteral("Firmware updated.\n\nThe settings were saved first to:\n%BACKUP%\n\n"
                                           "If Tavik lost them, load that file from the computer and send it to Tavik.");
    // The chip erase before flashing clears the EEPROM too, because EESAVE is not set here. Yes
    // ends with the restored settings, No with the ordinary report that names the backup.
    QTest::newRow("chip erase wiped them, put back") << QStringList{} << int(QMessageBox::Yes)
                                                     << QStringList{kErased, "Settings restored"} << true;
    QTest::newRow("chip erase wiped them, left") << QStringList{} << int(QMessageBox::No)
                                                 << QStringList{kErased, updated} << false;
    // EESAVE protects the EEPROM from a chip erase, but here the flash write itself clears it. The
    // question must still come, so the fuse setting alone cannot decide whether the settings
    // survived.
    QTest::newRow("wiped by the flash write despite EESAVE, put back")
        << QStringList{"--eesave", "--erase-on-flash"} << int(QMessageBox::Yes)
        << QStringList{kErased, "Settings restored"} << true;
    QTest::newRow("EESAVE kept them: nothing asked") << QStringList{"--eesave"} << int(QMessageBox::Yes)
                                                     << QStringList{updated} << true;
}

void TestDeviceCare::settingsPutBackAfterAFirmwareUpdate()
{
    QFETCH(QStringList, simulator);
    QFETCH(int, answer);
    QFETCH(QStringList, told);
    QFETCH(bool, settingsKept);
    // Version bytes 0x01, 0x01 stand for v 1.01, the editor's own version. Reading a chip with
    // another version brings up a box about it, which would upset the exact list of boxes.
    const QByteArray before = controllerEeprom(0x01, 0x01);
    QVERIFY(controller->start(before, simulator));
    dialogs::queueAnswer(QMessageBox::StandardButton(answer));

    updateFirmware();

    // Taken once and kept, because the same list serves the failure message, the comparison of
    // texts and the check of the last box.
    const QList<dialogs::Shown> shown = dialogs::takeShown();
    const QString backup = backupFile();
    QVERIFY2(!backup.isEmpty(), qPrintable(texts(shown).join(QStringLiteral("\n---\n"))));
    // The backup's name is known only after the run, so the placeholder is filled in here.
    // Comparing whole lists also proves that no extra box came up, and that the list is not empty
    // before last() is used.
    QCOMPARE(texts(shown), told.replaceInStrings(QStringLiteral("%BACKUP%"), backup));
    QCOMPARE(shown.last().kind, dialogs::Shown::Information);
    // Byte for byte what Tavik held before, or erased when the user said no.
    QCOMPARE(controller->eepromNow(), settingsKept ? before : QByteArray(kEepromBytes, char(0xFF)));
    // The backup must hold the settings from before the erase, even when the user declines to have
    // them put back.
    QCOMPARE(hexBytes(fixture::readFile(backup)), before);
    // Where the settings are kept, the EEPROM check would also pass if nothing had been flashed.
    // The flash file shows that the firmware did reach the chip.
    QVERIFY(QFileInfo(controller->flash).size() > 0);
    // A question left unasked leaves its answer in the queue; empty it.
    dialogs::ask(nullptr, QString(), QMessageBox::Yes);
    dialogs::takeShown();
}

void TestDeviceCare::failedCheckOrRestoreKeepsTheBackup_data()
{
    QTest::addColumn<QStringList>("simulator");
    // The watchdog's limit: short only where the controller stalls, since
    // every avrdude run of the update must show progress within it.
    QTest::addColumn<int>("stallSeconds");
    QTest::addColumn<QStringList>("told"); // parts of the last box, in this order
    QTest::addColumn<bool>("offeredAgain");  // the last box asks to send again as a full write (No)

    // The flash goes through and the controller then stalls, so the update cannot tell whether the
    // settings survived. It asks nothing and ends in an error that still names the backup.
    QTest::newRow("read-back after the flash fails")
        << QStringList{"--stall-after-flash"} << test::kStallSeconds
        << QStringList{"The firmware was written, but whether Tavik kept its settings could not be checked.",
                       "The settings were saved first to:\n%BACKUP%",
                       QStringLiteral("no progress for %1 seconds").arg(test::kStallSeconds)}
        << false;
    // The erase is noticed and Yes starts the restore, but the faulty cell makes its verification
    // fail. The box must then give the difference, the backup, avrdude's closing line and the
    // offer, in that order.
    QTest::newRow("putting them back fails")
        << QStringList{"--mode", "corrupt"} << DeviceSetup().stallSeconds
        << QStringList{kDifferent, "The settings could not be put back. The backup is unchanged at:\n%BACKUP%",
                       "avrdude done.  Thank you.", "Send again as a full write?"}
        << true;
}

void TestDeviceCare::failedCheckOrRestoreKeepsTheBackup()
{
    QFETCH(QStringList, simulator);
    QFETCH(int, stallSeconds);
    QFETCH(QStringList, told);
    QFETCH(bool, offeredAgain);
    const QByteArray before = controllerEeprom(0x01, 0x01);
    QVERIFY(controller->start(before, simulator));
    device->setup.stallSeconds = stallSeconds;
    // Answers are used in the order they are queued: Yes to putting the settings back, then No to
    // the full write. In the stall row no question comes, so the Yes stays over and is drained at
    // the end.
    dialogs::queueAnswer(QMessageBox::Yes);
    if (offeredAgain)
        dialogs::queueAnswer(QMessageBox::No);

    updateFirmware();

    const QList<dialogs::Shown> shown = dialogs::takeShown();
    const QString backup = backupFile();
    QVERIFY2(!backup.isEmpty(), qPrintable(texts(shown).join(QStringLiteral("\n---\n"))));
    QVERIFY(!shown.isEmpty());
    // The box that offers to send again asks a question and is recorded as Information, although
    // it reports a failure. Without the offer the last box is a plain Error.
    QCOMPARE(shown.last().kind, offeredAgain ? dialogs::Shown::Information : dialogs::Shown::Error);
    const QString text = shown.last().text;
    // Each search starts where the previous part ended: a part of 5 characters found at 10 sets
    // the next start to 15. A part that is missing, or stands only before that point, gives -1,
    // which is below any start and fails the check.
    qsizetype at = 0;
    for (QString part : told) {
        part.replace(QStringLiteral("%BACKUP%"), backup);
        const qsizetype found = text.indexOf(part, at);
        QVERIFY2(found >= at, qPrintable(part + QStringLiteral("\n--- not in order in ---\n") + text));
        at = found + part.size();
    }
    QCOMPARE(hexBytes(fixture::readFile(backup)), before);
    dialogs::ask(nullptr, QString(), QMessageBox::Yes);
    dialogs::takeShown();
}

void TestDeviceCare::failedTransfersLeadWithOnePlainSentence_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("then");

    const QString read = QStringLiteral("button_load_from_device");
    const QString send = QStringLiteral("button_save_to_device");
    const QString firmware = QStringLiteral("button_update_firmware");
    const QString avrdude = test::kAvrdude;
    const QStringList refuse{"--mode", "refuse"};
    const QStringList m128{"--signature", "1E9702"};
    QTest::newRow("read, no chip") << read << refuse << avrdude << kTargetSilent
                                   << "Reading from Tavik failed; nothing was changed.";
    // A send reads the chip before it writes. With no chip or a wrong one it stops at that read,
    // so the text speaks of reading although the user pressed send.
    const QString readFirst = QStringLiteral("Reading Tavik before sending failed; nothing was written.");
    QTest::newRow("send, no chip") << send << refuse << avrdude << kTargetSilent << readFirst;
    QTest::newRow("read, another chip") << read << m128 << avrdude << kWrongChip
                                        << "Reading from Tavik failed; nothing was changed.";
    QTest::newRow("send, another chip") << send << m128 << avrdude << kWrongChip << readFirst;
    // The update saves the settings first, so the wrong chip is already met while making the
    // backup, before any flash write.
    QTest::newRow("firmware, another chip")
        << firmware << m128 << avrdude << kWrongChip
        << "The settings could not be saved before the update, so the firmware was not written.";
    // The simulator runs here as well, but the program cannot be started, so the box has an
    // explanation and no avrdude output.
    QTest::newRow("read, avrdude missing")
        << read << QStringList{} << "/nonexistent/avrdude"
#ifdef Q_OS_WIN
        << "avrdude, the program that talks to the programmer, is missing from the editor's folder or cannot be "
           "started. Install Brisko Quarnel again (or unpack the whole zip again) and try again."
#else
        << "avrdude, the program that talks to the programmer, is not installed or cannot be started. Install it "
           "(on Debian and Ubuntu: sudo apt install avrdude) and try again."
#endif
        << "Reading from Tavik failed; nothing was changed.";
}

void TestDeviceCare::failedTransfersLeadWithOnePlainSentence()
{
    QFETCH(QString, button);
    QFETCH(QStringList, simulator);
    QFETCH(QString, program);
    QFETCH(QString, sentence);
    QFETCH(QString, then);
    const QByteArray before = controllerEeprom(0x01, 0x01);
    QVERIFY(controller->start(before, simulator));
    device->setup.avrdude.program = program;
    // Set for every row to keep the test body uniform; the firmware button is the one that asks
    // for a file.
    dialogs::setNextFileName(dir->filePath(QStringLiteral("fw.hex")));
    QVERIFY(fixture::writeFile(dir->filePath(QStringLiteral("fw.hex")), firmwareHex()));

    press(button);

    const QList<dialogs::Shown> shown = dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, dialogs::Shown::Error);
    const QString text = shown.first().text;
    // The plain sentence comes first, then a blank line, then what the failure means for the
    // user's data.
    QVERIFY2(text.startsWith(sentence + QStringLiteral("\n\n") + then), qPrintable(text));
    // avrdude's last lines close the box, as before.
    if (program == test::kAvrdude)
        QVERIFY2(text.endsWith(QStringLiteral("avrdude done.  Thank you.")), qPrintable(text));
    // No text to copy is offered with these failures; the udev rule test below covers a box that
    // has some.
    QCOMPARE(shown.first().copyText, QString());
    // Nothing was written.
    QCOMPARE(controller->eepromNow(), before);
    QVERIFY(!QFile::exists(controller->flash));
}

void TestDeviceCare::aDifferenceAfterSendingOffersToSendAgain()
{
    // Tavik holds another byte at 0x0123, so that page is written, and the cell there is faulty.
    QByteArray onTavik = controllerEeprom(0x01, 0x01);
    onTavik[0x123] = char(onTavik[0x123] ^ 0x01);
    QVERIFY(controller->start(onTavik, {"--mode", "corrupt"}));
    dialogs::queueAnswer(QMessageBox::Ok);  // the review: Send
    dialogs::queueAnswer(QMessageBox::Yes); // send again as a full write
    // The cell stays faulty, so the full write fails in the same way and offers itself again. No
    // ends the round after the third box.
    dialogs::queueAnswer(QMessageBox::No);

    press(QStringLiteral("button_save_to_device"));

    const QStringList told = texts(dialogs::takeShown());
    QCOMPARE(told.size(), 3);
    // The first box is the review before sending. The other two are the failures of the partial
    // and of the full write, and both must read the same.
    for (const QString &text : told.mid(1)) {
        QVERIFY2(text.startsWith(kDifferent + QStringLiteral("\n\nSending to Tavik failed.")), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("avrdude done.  Thank you.\n\nSend again as a full write?")),
                 qPrintable(text));
    }
    // Two pages, then every page: everything but the one faulty cell arrived.
    QCOMPARE(controller->written(), 16 + 4096);
    // Built from the window's image, since that is what was sent. The faulty cell stores its byte
    // with the lowest bit flipped.
    QByteArray expected = test::imageBytes(window->document().image);
    expected[0x123] = char(expected[0x123] ^ 0x01);
    QCOMPARE(controller->eepromNow(), expected);
}

void TestDeviceCare::testConnectionSaysWhatItFound_data()
{
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("starts");
    QTest::newRow("Tavik answers") << QStringList{} << int(dialogs::Shown::Information)
                                   << "Tavik answered: the connection works.";
    QTest::newRow("no chip") << QStringList{"--mode", "refuse"} << int(dialogs::Shown::Error)
                             << kTargetSilent + "\n\nThe connection test failed.";
    QTest::newRow("another chip") << QStringList{"--signature", "1E9702"} << int(dialogs::Shown::Error) << kWrongChip;
}

void TestDeviceCare::testConnectionSaysWhatItFound()
{
    QFETCH(QStringList, simulator);
    QFETCH(int, kind);
    QFETCH(QString, starts);
    const QByteArray before = controllerEeprom(0x01, 0x01);
    QVERIFY(controller->start(before, simulator));
    // A copy taken before the test, so that a change to the window's image would show up in the
    // comparison below.
    const HexImage imageBefore = window->document().image;

    // The logo button brings up the info panel, where the Test Connection button is.
    press(QStringLiteral("button_logo"));
    test::click(test::child<QPushButton>(test::part<InfoPanel>(&*window), QStringLiteral("button_test_connection")));

    const QList<dialogs::Shown> shown = dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(int(shown.first().kind), kind);
    QVERIFY2(shown.first().text.startsWith(starts), qPrintable(shown.first().text));
    // Nothing moved: not into the editor, not onto Tavik.
    QVERIFY(window->document().image.newLines == imageBefore.newLines);
    QCOMPARE(controller->eepromNow(), before);
    // A read leaves its result in the exchange file. Its absence shows that the connection test
    // did not fetch the settings.
    QVERIFY(!QFile::exists(device->exchangeFile()));
}

void TestDeviceCare::noAccessBoxCopiesTheUdevRule()
{
#ifdef Q_OS_WIN
    QSKIP("udev rules are Linux's");
#endif
    // The real avrdude with the USBasp it cannot find here, and a USB bus
    // that cannot be read: avrdude's word stands, the rest "could not check".
    device->setup.avrdude = AvrdudeCommand{};
    device->setup.avrdude.program = test::kAvrdude;
    device->setup.usb = {dir->filePath(QStringLiteral("no-sysfs")), dir->filePath(QStringLiteral("dev"))};
    QString boxText;
    bool copied = false;
    QTimer poll;
    // The click on Test Connection does not return while a box is open, so this timer answers from
    // inside the box's own event loop. Until a message box is the active modal window it just
    // waits. The first box with a copy button gets that button clicked, the next one OK. If the
    // copy button is missing, OK still ends the test, and the check on copied fails instead of the
    // test hanging.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        boxText = box->text();
        auto *copy = box->findChild<QPushButton *>(QStringLiteral("button_copy"));
        if (copy && !copied) {
            copied = true;
            test::click(copy); // closes the box, which then opens again
            return;
        }
        poll.stop();
        test::click(box->button(QMessageBox::Ok));
    });
    poll.start(50);
    // Cleared so that a rule left on the clipboard by an earlier run cannot satisfy the last
    // comparison.
    QGuiApplication::clipboard()->clear();

    // Recorded boxes are not opened on screen, and this test needs a real one with buttons to
    // click. Recording is switched on again before the checks, because a failed check leaves the
    // function at once.
    dialogs::setRecording(false);
    press(QStringLiteral("button_logo"));
    test::click(test::child<QPushButton>(test::part<InfoPanel>(&*window), QStringLiteral("button_test_connection")));
    dialogs::setRecording(true);

    QVERIFY(copied);
    QVERIFY2(boxText.startsWith(QStringLiteral("No USBasp programmer found. Is it plugged in?")), qPrintable(boxText));
    QVERIFY2(boxText.contains(QStringLiteral("Could not check the USB devices")), qPrintable(boxText));
    QCOMPARE(QGuiApplication::clipboard()->text(), QLatin1String(kUsbaspUdevRule));
}

QTEST_MAIN(TestDeviceCare)
#include "test_device_care.moc"
