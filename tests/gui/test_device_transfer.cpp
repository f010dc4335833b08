// Reading, sending and flashing through the real window handlers and the
// real avrdude: with the default programmer options through avrdude's own
// USBasp driver and the simulated USBasp, and the failures that need a
// controller that stalls or is slow through the serial simulator. What
// arrives, what the user is told, and that every failure leaves image and
// model alone.
#include "image_fixture.h"
#include "panels/info_panel.h"
#include "sim_controller.h"
#include "actions/device_actions.h"
#include "transfer/device_transfer.h"
#ifndef Q_OS_WIN
#include "usbasp_double.h"
#endif
#include "user_actions.h"
#include "window_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace bq;

using test::Controller;
using test::controllerEeprom;
using test::hexBytes;
using test::imageBytes;
using test::kAvrdude;
using test::kEepromBytes;

class TestDeviceTransfer : public QObject, private test::SimulatedBench {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readShowsSettingsAndFirmware_data();
    void readShowsSettingsAndFirmware();
    void sendThenReadGivesTheSameSettingsBack();
    void firmwareUpdateSavesTheSettingsFirst_data();
    void firmwareUpdateSavesTheSettingsFirst();
    void failuresChangeNothingAndSaySo_data();
    void failuresChangeNothingAndSaySo();
    void onlyEscapeOrCancelStopsATransfer_data();
    void onlyEscapeOrCancelStopsATransfer();

private:
    QString firmwareText() const { return test::child<QLabel>(window.get(), QStringLiteral("label_firmware"))->text(); }
    void press(const char *button) { test::click(test::child<QPushButton>(window.get(), QLatin1String(button))); }
#ifndef Q_OS_WIN
    // The window's transfers go with the default programmer options to the
    // simulated USBasp, whose chip holds `eeprom`.
    void plugInUsbasp(const QByteArray &eeprom, const QStringList &settings = {})
    {
        usbasp = std::make_unique<test::UsbaspDouble>(dir->path());
        QVERIFY(usbasp->plugIn(eeprom, {}, settings));
        device->setup.avrdude = AvrdudeCommand{};
        device->setup.avrdude.program = usbasp->avrdude;
    }
    std::unique_ptr<test::UsbaspDouble> usbasp;
#else
    // Wine has no USB bus to simulate: the serial simulator on its COM port
    // stands in, with the same chip behind it.
    struct SerialStandIn {
        test::Controller &controller;
        QString flash;
        QByteArray eepromNow() const { return controller.eepromNow(); }
    };
    void plugInUsbasp(const QByteArray &eeprom, const QStringList &settings = {})
    {
        const QStringList options = settings.contains(QStringLiteral("BQ_USBASP_EESAVE=1"))
            ? QStringList{QStringLiteral("--eesave")} : QStringList{};
        QVERIFY(controller->start(eeprom, options));
        usbasp = std::make_unique<SerialStandIn>(SerialStandIn{*controller, controller->flash});
    }
    std::unique_ptr<SerialStandIn> usbasp;
#endif

};

void TestDeviceTransfer::init()
{
    openBench();
}

void TestDeviceTransfer::cleanup()
{
    closeBench();
    usbasp.reset();
}

void TestDeviceTransfer::readShowsSettingsAndFirmware_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("same version as the editor") << 0x01 << "v 1.01" << QStringList{};
    QTest::newRow("older editor")
        << 0x02 << "v 1.02"
        << QStringList{QStringLiteral("Editor (%1) and Firmware (v 1.02) versions are not identical.\n\nPlease update!")
                           .arg(QLatin1String(VERSION))};
}

void TestDeviceTransfer::readShowsSettingsAndFirmware()
{
    QFETCH(int, minor);
    QFETCH(QString, firmware);
    QFETCH(QStringList, messages);
    QCOMPARE(QLatin1String(VERSION), QLatin1String("v 1.01"));
    const QByteArray eeprom = controllerEeprom(0x01, minor);
    plugInUsbasp(eeprom);
    QString phase;
    int percent = -1;
    connect(&device->runner(), &ProgramRunner::progress, this, [&](const QString &ph, int pc) {
        phase = ph;
        percent = pc;
    });

    press("button_load_from_device");

    QCOMPARE(phase, QStringLiteral("Reading"));
    QCOMPARE(percent, 100);

    QStringList shown;
    for (const dialogs::Shown &s : dialogs::takeShown())
        shown << s.text;
    QCOMPARE(shown, messages);
    QCOMPARE(imageBytes(window->document().image), eeprom);
    QCOMPARE(window->document().model.ias[0].name, QStringLiteral("Zork"));
    QCOMPARE(test::child<QLineEdit>(window.get(), QStringLiteral("entry_name_np"))->text(), QStringLiteral("Zork"));
    QCOMPARE(window->document().model.FIRMWARE, firmware);
    QVERIFY2(firmwareText().contains(QStringLiteral("Firmware: ") + firmware), qPrintable(firmwareText()));
}

void TestDeviceTransfer::sendThenReadGivesTheSameSettingsBack()
{
    plugInUsbasp(controllerEeprom(0x01, 0x01));
    auto *name = test::child<QLineEdit>(window.get(), QStringLiteral("entry_name_np"));
    test::retype(name, QStringLiteral("Edit"));
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(window->document().model.ias[0].name, QStringLiteral("Edit"));

    // Tavik's "Zork" becomes "Edit": the review lists it, Send goes on.
    dialogs::queueAnswer(QMessageBox::Ok);
    press("button_save_to_device");
    const QList<dialogs::Shown> sent = dialogs::takeShown();
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.last().kind, dialogs::Shown::Information);
    QCOMPARE(sent.last().text, QStringLiteral("Sent to Tavik\n\n1 page written (4 bytes changed) and verified."));
    const QByteArray sentImage = imageBytes(window->document().image);
    QCOMPARE(usbasp->eepromNow(), sentImage);
#ifndef Q_OS_WIN
    // The chip wrote the one page the name lies in, and nothing else.
    QCOMPARE(usbasp->pages(), 1);
    QCOMPARE(usbasp->written(), 8);
#endif

    // Edited again after the send; the read brings the sent settings back.
    test::retype(name, QStringLiteral("Gone"));
    QTest::keyClick(name, Qt::Key_Return);
    const Model sentModel = [&] {
        Model m = window->document().model;
        m.ias[0].name = QStringLiteral("Edit");
        return m;
    }();
    // The edit is unsaved: the read asks first, and is told to go on.
    dialogs::queueAnswer(QMessageBox::Discard);
    press("button_load_from_device");
    const QList<dialogs::Shown> asked = dialogs::takeShown();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().text, QStringLiteral("The settings have unsaved changes. Save them first?"));
    QCOMPARE(imageBytes(window->document().image), sentImage);
    QVERIFY(!window->isWindowModified());
    QVERIFY(window->document().model.sameSettings(sentModel));
    QCOMPARE(name->text(), QStringLiteral("Edit"));
    // The read is one step: undo brings the edit back.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window->document().model.ias[0].name, QStringLiteral("Gone"));
}

void TestDeviceTransfer::firmwareUpdateSavesTheSettingsFirst_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("user"); // a user folder holding everything, as Windows runs it; "" for none
    QTest::newRow("ordinary name") << "tavik_1_02.hex" << "";
#ifdef Q_OS_WIN
    // Windows allows no double quotes in a name; what cmd would expand, it does.
    QTest::newRow("blanks, quotes, ;, & and %...%") << "new fw it's 1.02; $(touch pwned) & %PATH% ^ `id`.hex" << "";
#else
    QTest::newRow("blanks, quotes, ; and $(...)") << "new fw it's \"1.02\"; $(touch pwned) & `id`.hex" << "";
#endif
    // Outside Windows' ANSI code page: the firmware, the configuration, the
    // exchange folder and the backup reach avrdude through plain names.
    QTest::newRow("a user folder outside the code page") << "Downloads/Tavik Firmware Łódź.hex" << "Łukasz 田中";
}

void TestDeviceTransfer::firmwareUpdateSavesTheSettingsFirst()
{
    QFETCH(QString, fileName);
    QFETCH(QString, user);
    const QByteArray eeprom = controllerEeprom(0x01, 0x01);
    // With EESAVE the settings survive the flash, so nothing is asked.
    plugInUsbasp(eeprom, {"BQ_USBASP_EESAVE=1"});
    const QDir home(dir->filePath(user));
    if (!user.isEmpty()) {
        DeviceSetup &s = device->setup;
        s.plainNames = true;
        s.exchangeFolder = home.filePath(QStringLiteral("AppData/Local/brisko-quarnel"));
        s.backupFolder = home.filePath(QStringLiteral("Documents"));
        QVERIFY(home.mkpath(QStringLiteral("Downloads/avr")));
        if (!s.avrdude.config.isEmpty()) {
            const QString config = home.filePath(QStringLiteral("Downloads/avr/avrdude.conf"));
            QVERIFY(QFile::copy(s.avrdude.config, config));
            s.avrdude.config = config;
        }
    }
    // 300 bytes of firmware in records of 32, none ending in 0xFF (the
    // simulated chip's flash file leaves trailing 0xFF out).
    QByteArray firmware;
    std::string text;
    for (int address = 0; address < 300; address += 32) {
        std::vector<int> bytes;
        for (int i = address; i < qMin(300, address + 32); ++i)
            bytes.push_back((i * 7 + 3) % 251);
        for (int b : bytes)
            firmware.append(char(b));
        text += fixture::record(address, bytes);
    }
    text += fixture::eofRecord();
    const QString path = home.filePath(fileName);
    QVERIFY(fixture::writeFile(path, QByteArray::fromStdString(text)));

    dialogs::setNextFileName(path);
    press("button_update_firmware");

    const QList<dialogs::Shown> shown = dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().kind == dialogs::Shown::Information, qPrintable(shown.first().text));
    const QStringList backups = QDir(device->setup.backupFolder)
                                    .entryList({QStringLiteral("Tavik settings backup *.hex")}, QDir::Files);
    QCOMPARE(backups.size(), 1);
    const QString backup = QDir(device->setup.backupFolder).filePath(backups.first());
    QVERIFY2(shown.first().text.contains(backup), qPrintable(shown.first().text));
    QCOMPARE(hexBytes(fixture::readFile(backup), kEepromBytes), eeprom);
    QCOMPARE(fixture::readFile(usbasp->flash), firmware);
    QCOMPARE(usbasp->eepromNow(), eeprom);
    QVERIFY(!QFile::exists(QStringLiteral("pwned")) && !QFile::exists(dir->filePath(QStringLiteral("pwned"))));
}

void TestDeviceTransfer::failuresChangeNothingAndSaySo_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("simulator");
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("stallSeconds");
    QTest::addColumn<bool>("pressCancel");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QString>("port"); // where avrdude looks for the programmer; "" for the controller's

    const QString read = QStringLiteral("button_load_from_device");
    const QStringList refuse{"--mode", "refuse"};
    QTest::newRow("read, avrdude exits 1") << read << refuse << kAvrdude << 20 << false
                                           << QStringList{"Reading from Tavik failed", "exit code 1"} << QString();
    const QString stalled = QStringLiteral("no progress for %1 seconds").arg(test::kStallSeconds);
    QTest::newRow("read, controller stalls") << read << QStringList{"--mode", "stall", "--stall-after", "3"}
                                             << kAvrdude << test::kStallSeconds << false << QStringList{stalled}
                                             << QString();
    QTest::newRow("read, cancelled") << read << QStringList{"--mode", "slow"} << kAvrdude << 20 << true
                                     << QStringList{"Reading from Tavik failed", "Cancelled."} << QString();
    QTest::newRow("read, avrdude missing") << read << QStringList{} << "/nonexistent/avrdude" << 20 << false
                                           << QStringList{"could not be started (/nonexistent/avrdude)"} << QString();
#ifndef Q_OS_WIN
    QTest::newRow("read, no exchange file") << read << QStringList{} << "/bin/true" << 20 << false
                                            << QStringList{"left no file"} << QString();
#endif
    QTest::newRow("send, avrdude exits 1") << "button_save_to_device" << refuse << kAvrdude << 20 << false
                                           << QStringList{"Reading Tavik before sending failed; nothing was written.",
                                                          "exit code 1"} << QString();
    // The read before sending takes 512 page commands; the first page written stalls.
    QTest::newRow("send, controller stalls writing")
        << "button_save_to_device" << QStringList{"--mode", "stall", "--stall-after", "512"} << kAvrdude
        << test::kStallSeconds << false << QStringList{"Sending to Tavik failed", stalled} << QString();
    // avrdude would try ten times to get in step, a minute in all (two under
    // Wine), saying so after each; its complaints are no progress, so the
    // watchdog ends it once the first has come.
    QTest::newRow("send, no programmer answers on the port")
        << "button_save_to_device" << QStringList{"--mode", "stall", "--stall-after", "0"} << kAvrdude << 20 << false
        << QStringList{"No programmer answers on", "Reading Tavik before sending failed; nothing was written."}
        << QString();
    QTest::newRow("firmware, backup fails") << "button_update_firmware" << refuse << kAvrdude << 20 << false
                                            << QStringList{"firmware was not written", "exit code 1"} << QString();
#ifdef Q_OS_WIN
    const QString noPort = QStringLiteral("COM99");
#else
    const QString noPort = QStringLiteral("/dev/no-such-tty");
#endif
    QTest::newRow("send, a port that does not exist") << "button_save_to_device" << QStringList{} << kAvrdude << 20
                                                      << false
                                                      << QStringList{"The port " + noPort + " cannot be opened",
                                                                     "Reading Tavik before sending failed; nothing was written."}
                                                      << noPort;
    QTest::newRow("firmware, a port that does not exist") << "button_update_firmware" << QStringList{} << kAvrdude << 20
                                                          << false << QStringList{"firmware was not written"} << noPort;
}

void TestDeviceTransfer::failuresChangeNothingAndSaySo()
{
    QFETCH(QString, button);
    QFETCH(QStringList, simulator);
    QFETCH(QString, program);
    QFETCH(int, stallSeconds);
    QFETCH(bool, pressCancel);
    QFETCH(QStringList, told);
    QFETCH(QString, port);
    QVERIFY(controller->start(controllerEeprom(0x01, 0x02), simulator));
    device->setup.avrdude.program = program;
    if (!port.isEmpty())
        device->setup.avrdude.programmer[device->setup.avrdude.programmer.indexOf(QStringLiteral("-P")) + 1] = port;
    const bool modifiedBefore = window->isWindowModified();
    device->setup.stallSeconds = stallSeconds;
    const std::vector<std::string> imageBefore = window->document().image.newLines;
    const Model modelBefore = window->document().model;
    const QString panelBefore = firmwareText();
    const QByteArray eepromBefore = controller->eepromNow();
    bool cancelPressed = false;
    if (pressCancel) {
        QTimer::singleShot(400, window.get(), [&] {
            auto *progress = window->findChild<QProgressDialog *>(QStringLiteral("progress_device"));
            QVERIFY(progress && progress->isVisible());
            test::click(progress->findChild<QPushButton *>());
            cancelPressed = true;
        });
    }
    dialogs::setNextFileName(dir->filePath(QStringLiteral("fw.hex")));
    // A decodable exchange file from an earlier run must not pass for a fresh read.
    QDir().mkpath(device->setup.exchangeFolder);
    HexImage stale;
    stale = fixture::templateImage();
    fixture::setBytes(stale, 0, 24, "Stal");
    QVERIFY(fixture::writeFile(device->exchangeFile(), fixture::joined(stale.newLines)));

    // A send that reads Tavik shows the review first: Send.
    dialogs::queueAnswer(QMessageBox::Ok);

    press(qPrintable(button));

    QCOMPARE(cancelPressed, pressCancel);
    QList<dialogs::Shown> shown = dialogs::takeShown();
    if (shown.size() == 2 && button == QLatin1String("button_save_to_device"))
        shown.removeFirst();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, dialogs::Shown::Error);
    for (const QString &part : told)
        QVERIFY2(shown.first().text.contains(part), qPrintable(shown.first().text));
    // (A send encodes the model first, which gives the template image back unchanged.)
    QVERIFY(window->document().image.newLines == imageBefore);
    QVERIFY(window->document().model.sameSettings(modelBefore));
    QCOMPARE(window->document().model.FIRMWARE, modelBefore.FIRMWARE);
    QCOMPARE(firmwareText(), panelBefore);
    QVERIFY(!QFile::exists(controller->flash));
    QCOMPARE(controller->eepromNow(), eepromBefore);
    QCOMPARE(window->isWindowModified(), modifiedBefore);
    QVERIFY(!window->findChild<QProgressDialog *>(QStringLiteral("progress_device")));
}

// A Return meant for the box before a transfer (or pressed twice) lands on
// the progress window: the transfer goes on. Escape stops it.
void TestDeviceTransfer::onlyEscapeOrCancelStopsATransfer_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("Return") << int(Qt::Key_Return) << false;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << true;
}

void TestDeviceTransfer::onlyEscapeOrCancelStopsATransfer()
{
    QFETCH(int, key);
    QFETCH(bool, cancelled);
    const QByteArray eeprom = controllerEeprom(0x01, 0x01);
    QVERIFY(controller->start(eeprom, {"--mode", "slow"}));
    bool pressed = false;
    QTimer::singleShot(400, window.get(), [&] {
        auto *progress = window->findChild<QProgressDialog *>(QStringLiteral("progress_device"));
        QVERIFY(progress && progress->isVisible());
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && progress->isAncestorOf(focus) ? focus : progress, Qt::Key(key));
        pressed = true;
    });
    press("button_load_from_device");
    QVERIFY(pressed);
    const QList<dialogs::Shown> shown = dialogs::takeShown();
    if (cancelled) {
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().text.contains(QLatin1String("Cancelled.")), qPrintable(shown.first().text));
    } else {
        for (const dialogs::Shown &box : shown)
            QVERIFY2(box.kind != dialogs::Shown::Error, qPrintable(box.text));
        QCOMPARE(imageBytes(window->document().image), eeprom);
    }
}

QTEST_MAIN(TestDeviceTransfer)
#include "test_device_transfer.moc"
