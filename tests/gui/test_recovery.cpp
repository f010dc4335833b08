// Unsaved settings survive a run that ends abnormally: a killed run leaves
// its recovery file, the next run offers it, and damaged or foreign files are
// set aside, never loaded and never lost.
#include "panels/button_pages.h"
#include "document/recovery_file.h"
#include "history_fixture.h"
#include "image_fixture.h"
#include "panels/normal_press_panel.h"
#include "user_actions.h"
#include "window_fixture.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

using namespace bq;

namespace {

constexpr char kLeaveFlag[] = "--edit-and-die";
const QString kName = QStringLiteral("LOST");

// The child run: an edit a user makes, a moment for the recovery file, then
// the process is killed without any chance to clean up.
int editAndDie(int argc, char **argv)
{
    QApplication app(argc, argv);
    auto w = test::startedWindow();
    test::retype(test::part<NormalPressPanel>(&*w)->entry_name_np, kName);
    QTest::keyClick(test::part<NormalPressPanel>(&*w)->entry_name_np, Qt::Key_Return);
    QTest::qWait(2000);
    raise(SIGKILL);
    return 0;
}

QString dataFolder() { return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/brisko-quarnel"); }

QStringList filesIn(const QString &folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT
private:
    QTemporaryDir home;
    std::unique_ptr<MainWindow> w;

    void leaveKilledRun()
    {
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QLatin1String(kLeaveFlag)});
        child.start();
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    }

    void leaveFile(const QByteArray &bytes, const QString &name = QStringLiteral("unsaved-1-1.hex"))
    {
        QDir().mkpath(dataFolder());
        QVERIFY(fixture::writeFile(QDir(dataFolder()).filePath(name), bytes));
    }

private slots:
    void init()
    {
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        QDir(dataFolder()).removeRecursively();
    }
    void cleanup()
    {
        dialogs::takeShown();
        dialogs::forgetAnswers();
        w.reset();
    }

    void killedRunIsOfferedAndRestored()
    {
        leaveKilledRun();
        QCOMPARE(filesIn(dataFolder()).filter(QStringLiteral(".hex")).size(), 1);
        w = test::startedWindow();
        dialogs::queueAnswer(QMessageBox::Yes);
        w->offerRecovery();
        const QList<dialogs::Shown> asked = dialogs::takeShown();
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked[0].text.startsWith(QStringLiteral("Restore the unsaved settings from ")));
        // Back as unsaved changes, shown, and one undo from the template.
        QCOMPARE(w->document().model.ias[0].name, kName);
        QCOMPARE(test::part<ButtonPages>(&*w)->label_lcd[0]->text(), kName);
        QVERIFY(w->isWindowModified());
        // The old run's file is gone; this run keeps its own.
        const QStringList files = filesIn(dataFolder());
        QCOMPARE(files.filter(QStringLiteral(".hex")), QStringList{QFileInfo(test::part<RecoveryFile>(&*w)->path()).fileName()});
        test::pressUndo(w.get());
        QVERIFY(w->document().model.ias[0].name != kName);
        QVERIFY(!w->isWindowModified());
        // Nothing unsaved: nothing kept.
        QCOMPARE(filesIn(dataFolder()).filter(QStringLiteral(".hex")), QStringList());
    }

    void declinedRecoveryIsKeptAside()
    {
        leaveKilledRun();
        w = test::startedWindow();
        dialogs::queueAnswer(QMessageBox::No);
        w->offerRecovery();
        QCOMPARE(dialogs::takeShown().size(), 1);
        QVERIFY(!w->isWindowModified());
        const QStringList aside = filesIn(dataFolder()).filter(QStringLiteral("Unsaved settings "));
        QCOMPARE(aside.size(), 1);
        // It can be loaded by hand.
        HexImage image;
        Model model;
        QVERIFY(loadImageFile(QDir(dataFolder()).filePath(aside[0]), image, model).decoded);
        QCOMPARE(model.ias[0].name, kName);
        // And it is not offered again.
        w->offerRecovery();
        QVERIFY(dialogs::takeShown().isEmpty());
    }

    // A second editor running at the same time keeps its own file, and its
    // file is not offered to the first while it runs.
    void aLiveRunsFileIsNotOffered()
    {
        w = test::startedWindow();
        auto second = test::startedWindow();
        QVERIFY(test::choose(test::part<NormalPressPanel>(&*second)->combobox_kleur_np, QStringLiteral("red")));
        QVERIFY(test::choose(test::part<NormalPressPanel>(&*w)->combobox_kleur_np, QStringLiteral("blue")));
        test::part<RecoveryFile>(&*w)->writeNow();
        test::part<RecoveryFile>(&*second)->writeNow();
        QVERIFY(test::part<RecoveryFile>(&*w)->path() != test::part<RecoveryFile>(&*second)->path());
        QCOMPARE(filesIn(dataFolder()).filter(QStringLiteral(".hex")).size(), 2);
        w->offerRecovery();
        QVERIFY(dialogs::takeShown().isEmpty());
        // A normal close removes the file.
        dialogs::queueAnswer(QMessageBox::Discard);
        QVERIFY(second->close());
        QCOMPARE(filesIn(dataFolder()).filter(QStringLiteral(".hex")).size(), 1);
    }

    // The file is written without the user doing anything but edit.
    void editsReachTheFileByThemselves()
    {
        w = test::startedWindow();
        QVERIFY(test::choose(test::part<NormalPressPanel>(&*w)->combobox_kleur_np, QStringLiteral("white")));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(test::part<RecoveryFile>(&*w)->path()), 3000);
        HexImage image;
        Model model;
        QVERIFY(loadImageFile(test::part<RecoveryFile>(&*w)->path(), image, model).decoded);
        QCOMPARE(model.ias[0].color, 7);
    }

    void damagedFilesAreSetAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray whole = fixture::joined(fixture::templateImage().newLines);
        HexImage orlen = fixture::templateImage();
        fixture::setByte(orlen, 53, 22, 0x12);
        QTest::newRow("truncated") << whole.left(whole.size() / 2);
        QTest::newRow("other controller") << fixture::joined(orlen.newLines);
        QTest::newRow("not an image") << QByteArray("hello\n");
        QTest::newRow("empty") << QByteArray();
    }
    void damagedFilesAreSetAside()
    {
        QFETCH(QByteArray, bytes);
        leaveFile(bytes);
        w = test::startedWindow();
        const Model before = w->document().model;
        w->offerRecovery();
        const QList<dialogs::Shown> told = dialogs::takeShown();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].text.contains(QStringLiteral("Unsaved settings ")), qPrintable(told[0].text));
        QVERIFY(w->document().model.sameSettings(before));
        QVERIFY(!w->isWindowModified());
        const QStringList aside = filesIn(dataFolder()).filter(QStringLiteral("Unsaved settings "));
        QCOMPARE(aside.size(), 1);
        QCOMPARE(fixture::readFile(QDir(dataFolder()).filePath(aside[0])), bytes);
    }

    // A folder that cannot take the file is said once; editing goes on.
    void unwritableFolderIsSaidOnce()
    {
        QVERIFY(fixture::writeFile(home.filePath(QStringLiteral("a-file")), "x"));
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("a-file")).toLocal8Bit());
        w = test::startedWindow();
        for (const char *colour : {"red", "green", "blue"}) {
            QVERIFY(test::choose(test::part<NormalPressPanel>(&*w)->combobox_kleur_np, QLatin1String(colour)));
            test::part<RecoveryFile>(&*w)->writeNow();
        }
        QCOMPARE(dialogs::takeShown().size(), 1);
        QCOMPARE(w->document().model.ias[0].color, 3);
    }
};

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], kLeaveFlag) == 0)
        return editAndDie(argc, argv);
    QApplication app(argc, argv);
    TestRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_recovery.moc"
