// Tavik's history through the real window, the real avrdude and the simulated
// controller: each send keeps what Tavik held, Ctrl+H lists it, an entry opens
// in the editor as one undo step or goes back onto Tavik through the review,
// and a damaged entry is neither.
#include "actions/history_actions.h"
#include "history_fixture.h"
#include "sim_controller.h"
#include "user_actions.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace bq;

class TestTavikHistory : public QObject, private test::SimulatedBench {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sendsAreKeptAndOneIsPutBack();
    void anEntryOpensAsOneUndoStep();
    void aDamagedEntryIsOnlyListed();

private:
    void rename(const QString &name)
    {
        auto *entry = test::child<QLineEdit>(window.get(), QStringLiteral("entry_name_np"));
        test::retype(entry, name);
        QTest::keyClick(entry, Qt::Key_Return);
    }
    // Renames button 1 and sends, agreeing to the review.
    void send(const QString &name)
    {
        rename(name);
        dialogs::queueAnswer(QMessageBox::Ok);
        test::click(test::child<QPushButton>(window.get(), QStringLiteral("button_save_to_device")));
        const QList<dialogs::Shown> shown = dialogs::takeShown();
        QVERIFY(!shown.isEmpty());
        QVERIFY2(shown.last().text.startsWith("Sent to Tavik"), qPrintable(shown.last().text));
    }
    // Presses Ctrl+H; `user` then acts on the dialog while it is open.
    void history(const std::function<void(HistoryDialog *)> &user)
    {
        // The progress and review boxes of a send leave the window inactive offscreen.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QVERIFY(test::onModal<HistoryDialog>(
            [&] { QTest::keyClick(test::keyTarget(window.get()), Qt::Key_H, Qt::ControlModifier); }, user));
    }
    static QStringList rows(HistoryDialog *dialog)
    {
        QStringList out;
        auto *tree = test::child<QTreeWidget>(dialog, QStringLiteral("tree_history"));
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            out << tree->topLevelItem(i)->text(1);
        return out;
    }
};

void TestTavikHistory::init()
{
    QDir(ControllerHistory::defaultFolder()).removeRecursively();
    openBench();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TestTavikHistory::cleanup() { closeBench(); }

void TestTavikHistory::sendsAreKeptAndOneIsPutBack()
{
    QVERIFY(controller->start(test::controllerEeprom(0x01, 0x01)));
    send("Aaaa");
    const QByteArray a = controller->eepromNow();
    send("Bbbb");
    QVERIFY(controller->eepromNow() != a);

    QString keptA;
    history([&](HistoryDialog *dialog) {
        QCOMPARE(rows(dialog), (QStringList{"replaced by editor: Page 1, IA 1: name \"Aaaa\" → \"Bbbb\"",
                                            "replaced by editor: Page 1, IA 1: name \"Zork\" → \"Aaaa\""}));
        keptA = QFileInfo(dialog->chosen()->path).fileName();
        // The review of the put-back, against a fresh read, is agreed to.
        dialogs::queueAnswer(QMessageBox::Ok);
        test::click(test::child<QPushButton>(dialog, QStringLiteral("button_put_back")));
    });
    const QList<dialogs::Shown> shown = dialogs::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.first().text, QStringLiteral("Sending writes 1 page (4 bytes changed) to Tavik. Compared with what Tavik "
                                                "holds now, it changes:\n\nPage 1, IA 1: name \"Bbbb\" → \"Aaaa\""));
    QVERIFY(shown.last().text.startsWith("Sent to Tavik"));
    QCOMPARE(controller->eepromNow(), a);
    // The editor keeps what it had, saved as it was sent.
    QCOMPARE(window->document().model.ias[0].name, QStringLiteral("Bbbb"));
    QVERIFY(!window->isWindowModified());

    QStringList listed;
    history([&](HistoryDialog *dialog) { listed = rows(dialog); });
    QCOMPARE(listed.size(), 3);
    QCOMPARE(listed.first(), QStringLiteral("replaced by %1: Page 1, IA 1: name \"Bbbb\" → \"Aaaa\"").arg(keptA));

    // The command line lists the same, one a line, with each file's full path.
    QProcess cli;
    cli.start(QStringLiteral(BQ_BUILD_DIR "/brisko-quarnel"), {"history"});
    QVERIFY(cli.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(cli.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    const std::vector<HistoryEntry> entries = ControllerHistory().entries();
    QCOMPARE(lines.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(lines[i], QStringLiteral("%1  %2  %3")
                               .arg(entries[i].when.toString("yyyy-MM-dd HH:mm:ss"), entries[i].path, listed[i]));
}

void TestTavikHistory::anEntryOpensAsOneUndoStep()
{
    QVERIFY(controller->start(test::controllerEeprom(0x01, 0x01)));
    send("Aaaa");
    const QByteArray onTavik = controller->eepromNow();
    const int steps = window->document().undoStack().count();
    history([&](HistoryDialog *dialog) {
        test::click(test::child<QPushButton>(dialog, QStringLiteral("button_open_in_editor")));
    });
    QCOMPARE(window->document().model.ias[0].name, QStringLiteral("Zork"));
    QCOMPARE(test::child<QLineEdit>(window.get(), QStringLiteral("entry_name_np"))->text(), QStringLiteral("Zork"));
    QVERIFY(window->isWindowModified());
    QCOMPARE(window->document().undoStack().count(), steps + 1);
    QCOMPARE(controller->eepromNow(), onTavik);

    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    test::pressUndo(window.get());
    QCOMPARE(window->document().model.ias[0].name, QStringLiteral("Aaaa"));
    QVERIFY(!window->isWindowModified());

    // With unsaved changes the user is asked first; Cancel opens nothing.
    rename("Edit");
    history([&](HistoryDialog *dialog) {
        dialogs::queueAnswer(QMessageBox::Cancel);
        test::click(test::child<QPushButton>(dialog, QStringLiteral("button_open_in_editor")));
    });
    QCOMPARE(dialogs::takeShown().first().text, QStringLiteral("The settings have unsaved changes. Save them first?"));
    QCOMPARE(window->document().model.ias[0].name, QStringLiteral("Edit"));
}

void TestTavikHistory::aDamagedEntryIsOnlyListed()
{
    QVERIFY(controller->start(test::controllerEeprom(0x01, 0x01)));
    send("Aaaa");
    const std::vector<HistoryEntry> entries = ControllerHistory().entries();
    QCOMPARE(int(entries.size()), 1);
    // Edited by hand: one letter of a name changed.
    QByteArray text = fixture::readFile(entries[0].path);
    QVERIFY(text.contains("5A6F726B")); // "Zork"
    QVERIFY(fixture::writeFile(entries[0].path, text.replace("5A6F726B", "5A6F726C")));

    history([&](HistoryDialog *dialog) {
        QCOMPARE(rows(dialog).first().left(48), QStringLiteral("damaged (its file was changed after it was kept)"));
        QVERIFY(!test::child<QPushButton>(dialog, QStringLiteral("button_open_in_editor"))->isEnabled());
        QVERIFY(!test::child<QPushButton>(dialog, QStringLiteral("button_put_back"))->isEnabled());
    });
    // Neither loaded nor deleted, also when asked for directly.
    test::part<HistoryActions>(window.get())->openInEditor(entries[0].path);
    QVERIFY(dialogs::takeShown().first().text.startsWith("This entry of Tavik's history is damaged"));
    QCOMPARE(window->document().model.ias[0].name, QStringLiteral("Aaaa"));
    QVERIFY(QFile::exists(entries[0].path));
}

QTEST_MAIN(TestTavikHistory)
#include "test_tavik_history.moc"
