// The Programmer dialog from the info panel, through the real window: the
// choice reaches avrdude (a Test Connection right there, against the
// simulated controller on its serial port), is remembered for the next
// start, and yields to BQ_PROGRAMMER.
#include "sim_controller.h"
#include "actions/device_actions.h"
#include "actions/programmer_dialog.h"
#include "panels/info_panel.h"
#include "transfer/device_transfer.h"
#include "user_actions.h"
#include "window_fixture.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

using namespace bq;

class TestProgrammerDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void theChoiceIsTestedThenRemembered();
    void theEnvironmentWins();

private:
    ProgrammerDialog *openDialog()
    {
        // A dialog closed before is gone first, so the new one is the one found.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *panel = test::part<InfoPanel>(bench.window.get());
        test::click(test::child<QPushButton>(panel, QStringLiteral("button_programmer")));
        auto *dialog = bench.window->findChild<ProgrammerDialog *>(QStringLiteral("dialog_programmer"));
        if (dialog && !QTest::qWaitForWindowExposed(dialog))
            return nullptr;
        return dialog;
    }
    void ok(ProgrammerDialog *dialog)
    {
        auto *box = dialog->findChild<QDialogButtonBox *>();
        test::click(box->button(QDialogButtonBox::Ok));
    }

    test::SimulatedBench bench;
    std::unique_ptr<QTemporaryDir> settingsDir;
};

void TestProgrammerDialog::init()
{
    settingsDir = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir->path());
    userSettings()->clear();
    qunsetenv("BQ_PROGRAMMER");
    bench.openBench();
}

void TestProgrammerDialog::cleanup()
{
    bench.closeBench();
    // Windows keeps the choice in the registry, which setPath does not move.
    userSettings()->clear();
    settingsDir.reset();
    qunsetenv("BQ_PROGRAMMER");
}

void TestProgrammerDialog::theChoiceIsTestedThenRemembered()
{
    QVERIFY(bench.controller->start(test::controllerEeprom(1, 1)));
    ProgrammerDialog *dialog = openDialog();
    QVERIFY(dialog);
    auto *programmer = test::child<QComboBox>(dialog, QStringLiteral("combo_programmer"));
    auto *port = test::child<QComboBox>(dialog, QStringLiteral("combo_port"));
    auto *baud = test::child<QComboBox>(dialog, QStringLiteral("combo_baud"));
    // The USBasp first and chosen; it needs neither port nor baud rate.
    QCOMPARE(programmer->itemText(0), QStringLiteral("USBasp"));
    QCOMPARE(programmer->currentText(), QStringLiteral("USBasp"));
    QVERIFY(!port->isVisible());
    QVERIFY(!baud->isVisible());

    // The simulated controller speaks as an Arduino as ISP does, on its own serial port.
    QVERIFY(test::choose(programmer, QStringLiteral("Arduino as ISP")));
    QVERIFY(port->isVisible());
    QCOMPARE(baud->currentText(), QStringLiteral("19200"));
    // Not without its port: nothing runs, nothing is kept.
    test::retype(port->lineEdit(), QString());
    ok(dialog);
    QList<dialogs::Shown> shown = dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("Choose or type the port the Arduino as ISP is on."));
    QVERIFY(dialog->isVisible());
    test::retype(port->lineEdit(), bench.controller->link);
    test::retype(baud->lineEdit(), QStringLiteral("115200"));
    test::click(test::child<QPushButton>(dialog, QStringLiteral("button_test_programmer")));
    shown = dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("Tavik answered: the connection works."));
    // Tested, not yet kept.
    QCOMPARE(bench.device->setup.avrdude.programmer, test::Controller(*bench.dir).setup(*bench.dir).avrdude.programmer);

    ok(dialog);
    const QStringList chosen{"-c", "stk500v1", "-P", bench.controller->link, "-b", "115200"};
    QCOMPARE(bench.device->setup.avrdude.programmer, chosen);
    // The next start (the window's, the command line's) takes it.
    QCOMPARE(DeviceSetup::forThisSystem(QStringLiteral(BQ_BUILD_DIR)).avrdude.programmer, chosen);
    // And the buttons use it: Test Connection in the info panel.
    test::click(test::child<QPushButton>(test::part<InfoPanel>(bench.window.get()), QStringLiteral("button_test_connection")));
    shown = dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("Tavik answered: the connection works."));

    dialog = openDialog();
    QVERIFY(dialog);
    QCOMPARE(test::child<QComboBox>(dialog, QStringLiteral("combo_programmer"))->currentText(),
             QStringLiteral("Arduino as ISP"));
    QCOMPARE(test::child<QComboBox>(dialog, QStringLiteral("combo_port"))->currentText(), bench.controller->link);
    QCOMPARE(test::child<QComboBox>(dialog, QStringLiteral("combo_baud"))->currentText(), QStringLiteral("115200"));
    // Cancel keeps what was there.
    test::click(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel));
    QCOMPARE(bench.device->setup.avrdude.programmer, chosen);
}

void TestProgrammerDialog::theEnvironmentWins()
{
    qputenv("BQ_PROGRAMMER", "-c avrispmkII -P usb");
    ProgrammerDialog *dialog = openDialog();
    QVERIFY(dialog);
    const QString note = test::child<QLabel>(dialog, QStringLiteral("label_environment"))->text();
    QVERIFY2(note.contains(QStringLiteral("BQ_PROGRAMMER is set (-c avrispmkII -P usb)")), qPrintable(note));
    QVERIFY(!test::child<QComboBox>(dialog, QStringLiteral("combo_programmer"))->isEnabled());
    ok(dialog);
    QCOMPARE(bench.device->setup.avrdude.programmer, (QStringList{"-c", "avrispmkII", "-P", "usb"}));
}

QTEST_MAIN(TestProgrammerDialog)
#include "test_programmer_dialog.moc"
