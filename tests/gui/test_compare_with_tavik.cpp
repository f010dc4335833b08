// Compare with Tavik, in the window (Ctrl+D) and on the command line, against
// the simulated controller: the differences button by button, the ticked
// buttons taken into the editor as one undo step, nothing sent.
#include "actions/compare_dialog.h"
#include "actions/edit_history.h"
#include "sim_controller.h"
#include "user_actions.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace bq;
using test::Controller;

namespace {

// The template's EEPROM with these buttons renamed (the name lies at byte
// 24 of the button's record).
QByteArray tavikWith(const std::vector<std::pair<int, QByteArray>> &names)
{
    QByteArray bytes = test::controllerEeprom(0x01, 0x01);
    bytes.replace(24, 4, "PC 1"); // the template's own name for button 1
    for (const auto &[button, name] : names)
        bytes.replace(button * 32 + 24, 4, name);
    return bytes;
}

// A click on the box itself, at the left where it is drawn.
void tick(QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

} // namespace

class TestCompareWithTavik : public QObject, private test::SimulatedBench {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tickedButtonsAreTakenAsOneStep();
    void closingTakesNothing();
    void sameSettingsSaySo();
    void commandLineSaysButtonByButton_data();
    void commandLineSaysButtonByButton();

private:
    // Presses Ctrl+D; `user` then acts on the dialog while it is open.
    void compare(const std::function<void(CompareDialog *)> &user);

};

void TestCompareWithTavik::init()
{
    openBench();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TestCompareWithTavik::cleanup() { closeBench(); }

void TestCompareWithTavik::compare(const std::function<void(CompareDialog *)> &user)
{
    QVERIFY(test::onModal<CompareDialog>([&] { QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier); }, user));
}

void TestCompareWithTavik::tickedButtonsAreTakenAsOneStep()
{
    const QByteArray onTavik = tavikWith({{0, "Zork"}, {7, "Blip"}, {20, "Fuzz"}});
    QVERIFY(controller->start(onTavik));
    // A name typed but not yet taken is what the editor holds.
    auto *name = test::child<QLineEdit>(window.get(), QStringLiteral("entry_name_np"));
    test::retype(name, QStringLiteral("Mine"));
    const HexImage imageBefore = window->document().image;
    const QString name20 = window->document().model.ias[20].name;
    QString changes0, changes7;

    compare([&](CompareDialog *dialog) {
        changes0 = test::child<QLabel>(dialog, QStringLiteral("label_changes_0"))->text();
        changes7 = test::child<QLabel>(dialog, QStringLiteral("label_changes_7"))->text();
        QCOMPARE(dialog->findChildren<QCheckBox *>().size(), 3);
        auto *take = test::child<QPushButton>(dialog, QStringLiteral("button_take_from_tavik"));
        QVERIFY(!take->isEnabled());
        tick(test::child<QCheckBox>(dialog, QStringLiteral("check_take_0")));
        tick(test::child<QCheckBox>(dialog, QStringLiteral("check_take_20")));
        QVERIFY(take->isEnabled());
        test::click(take);
    });

    QCOMPARE(changes0, QStringLiteral("name \"Mine\" → \"Zork\""));
    QCOMPARE(changes7, QStringLiteral("name \"CC 2\" → \"Blip\""));
    QCOMPARE(window->document().model.ias[0].name, QStringLiteral("Zork"));
    QCOMPARE(window->document().model.ias[20].name, QStringLiteral("Fuzz"));
    QCOMPARE(window->document().model.ias[7].name, QStringLiteral("CC 2"));
    QCOMPARE(name->text(), QStringLiteral("Zork"));
    // Read into a side copy: the editor's image is as it was; nothing sent.
    QVERIFY(window->document().image.newLines == imageBefore.newLines);
    QCOMPARE(controller->eepromNow(), onTavik);
    QCOMPARE(dialogs::takeShown().size(), 0);

    // One undo step takes both back, to the typed name.
    test::part<EditHistory>(window.get())->undo();
    QCOMPARE(window->document().model.ias[0].name, QStringLiteral("Mine"));
    QCOMPARE(window->document().model.ias[20].name, name20);
    QCOMPARE(name->text(), QStringLiteral("Mine"));
}

void TestCompareWithTavik::closingTakesNothing()
{
    QVERIFY(controller->start(tavikWith({{0, "Zork"}})));
    const QString before = window->document().model.ias[0].name;
    const int steps = window->document().undoStack().count();
    compare([](CompareDialog *dialog) {
        tick(test::child<QCheckBox>(dialog, QStringLiteral("check_take_0")));
        test::click(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close));
    });
    QCOMPARE(window->document().model.ias[0].name, before);
    QCOMPARE(window->document().undoStack().count(), steps);
}

void TestCompareWithTavik::sameSettingsSaySo()
{
    QVERIFY(controller->start(tavikWith({})));
    QTest::keyClick(window.get(), Qt::Key_D, Qt::ControlModifier);
    const QList<dialogs::Shown> shown = dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("Tavik holds the same settings as the editor."));
}

void TestCompareWithTavik::commandLineSaysButtonByButton_data()
{
    QTest::addColumn<QByteArray>("onTavik");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::newRow("two buttons differ") << tavikWith({{0, "Zork"}, {7, "Blip"}}) << 1
                                        << "Each line reads: in %FILE% → on Tavik.\n"
                                           "Page 1, IA 1:\n  name \"PC 1\" → \"Zork\"\n"
                                           "Page 2, IA 8:\n  name \"CC 2\" → \"Blip\"\n";
    QTest::newRow("the same") << tavikWith({}) << 0 << "";
}

void TestCompareWithTavik::commandLineSaysButtonByButton()
{
    QFETCH(QByteArray, onTavik);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QVERIFY(controller->start(onTavik));
    const QString file = QStringLiteral(BQ_SOURCE_DIR "/bin/default.hex");
    QProcess program;
#ifdef Q_OS_WIN
    // The build folder has no avr\bin beside the program: it takes the
    // avrdude.exe (and its avrdude.conf) on PATH, as a user's own would be.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), QDir::toNativeSeparators(QFileInfo(test::kAvrdude).path()) + QLatin1Char(';')
                                           + env.value(QStringLiteral("PATH")));
    program.setProcessEnvironment(env);
    const QString cli = QStringLiteral(BQ_BUILD_DIR "/brisko-quarnel-cli");
#else
    const QString cli = QStringLiteral(BQ_BUILD_DIR "/brisko-quarnel");
#endif
    program.start(cli,
                  {"compare", file, "-c", "arduino", "-P", controller->link, "-b", "115200"});
    QVERIFY(program.waitForFinished(60000));
    const QString err = QString::fromUtf8(program.readAllStandardError());
    // (Windows ends a console program's lines with CR LF.)
    const QString said = QString::fromUtf8(program.readAllStandardOutput()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(said, QString(out).replace("%FILE%", file));
    QVERIFY2(program.exitCode() == exitCode, qPrintable(err));
    if (exitCode == 0)
        QVERIFY2(err.contains(QStringLiteral("Tavik holds the same settings as ") + file), qPrintable(err));
    QCOMPARE(controller->eepromNow(), onTavik);
}

QTEST_MAIN(TestCompareWithTavik)
#include "test_compare_with_tavik.moc"
