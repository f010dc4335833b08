// Tavik's history without a controller: which images are kept before a
// write, how many, what the index says of each, and entries changed by hand.
#include "image_fixture.h"
#include "transfer/controller_history.h"
#include "transfer/device_transfer.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace bq;

namespace {

// The template with button 1 named `name`: one image per name.
QByteArray imageNamed(const QByteArray &name)
{
    HexImage image = fixture::templateImage();
    fixture::setBytes(image, 0, 24, name.leftJustified(4, ' ', true));
    return fixture::joined(image.newLines);
}

QByteArray imageNumbered(int n) { return imageNamed(QByteArray::number(n).rightJustified(4, '0')); }

const QDateTime kStart(QDate(2026, 5, 1), QTime(20, 0));

} // namespace

class TestControllerHistory : public QObject {
    Q_OBJECT
private slots:
    void keepingRule_data();
    void keepingRule();
    void anUnwritableFolderIsToldOnce();
    void damagedEntriesAreListedAndKept();
};

void TestControllerHistory::keepingRule_data()
{
    QTest::addColumn<QList<int>>("reads"); // the images read before each write, in order
    QTest::addColumn<QList<int>>("listed"); // the images the history then lists, newest first
    QList<int> fiftyOne, lastFifty;
    for (int n = 1; n <= 51; ++n)
        fiftyOne << n;
    for (int n = 51; n >= 2; --n)
        lastFifty << n;
    QTest::newRow("first send") << QList<int>{1} << QList<int>{1};
    QTest::newRow("same image again") << QList<int>{1, 1} << QList<int>{1};
    QTest::newRow("a different one") << QList<int>{1, 2} << QList<int>{2, 1};
    QTest::newRow("an older one again") << QList<int>{1, 2, 1} << QList<int>{1, 2, 1};
    QTest::newRow("the 51st entry") << fiftyOne << lastFifty;
}

void TestControllerHistory::keepingRule()
{
    QFETCH(QList<int>, reads);
    QFETCH(QList<int>, listed);
    QTemporaryDir dir;
    ControllerHistory history(dir.filePath("data/history"));
    for (int i = 0; i < reads.size(); ++i)
        QVERIFY(history.keep(imageNumbered(reads[i]), imageNamed("Sent"), QStringLiteral("A.hex"), kStart.addSecs(i)).ok);

    const std::vector<HistoryEntry> entries = history.entries();
    QCOMPARE(int(entries.size()), listed.size());
    for (int i = 0; i < listed.size(); ++i) {
        const HistoryEntry &e = entries[i];
        QVERIFY2(!e.damaged, qPrintable(e.damage));
        // Kept as read, byte for byte, under the time it was read.
        QCOMPARE(fixture::readFile(e.path), imageNumbered(listed[i]));
        QCOMPARE(QFileInfo(e.path).fileName(), e.when.toString("yyyy-MM-dd HH-mm-ss") + ".hex");
        QCOMPARE(e.summary(), QStringLiteral("replaced by A.hex: Page 1, IA 1: name \"%1\" → \"Sent\"")
                                  .arg(QString::number(listed[i]).rightJustified(4, '0')));
    }
    // Nothing but the entries and the index.
    QCOMPARE(QDir(history.folder()).entryList(QDir::Files).size(), listed.size() + 1);
}

void TestControllerHistory::anUnwritableFolderIsToldOnce()
{
    QTemporaryDir dir;
    // A file where the folder would be: nothing can be made there.
    QVERIFY(fixture::writeFile(dir.filePath("data"), "not a folder"));
    ControllerHistory history(dir.filePath("data/history"));
    QVERIFY(!history.keep(imageNumbered(1), imageNumbered(2), "editor").ok);

    DeviceTransfer device{DeviceSetup()};
    history.watch(device);
    QSignalSpy told(&history, &ControllerHistory::cannotKeep);
    emit device.aboutToWrite(imageNumbered(1), imageNumbered(2));
    emit device.aboutToWrite(imageNumbered(3), imageNumbered(2));
    QCOMPARE(told.size(), 1);
    QVERIFY(told.first().first().toString().startsWith("Tavik's history could not be kept; the write goes on without it."));
    QVERIFY(history.entries().empty());
}

void TestControllerHistory::damagedEntriesAreListedAndKept()
{
    QTemporaryDir dir;
    ControllerHistory history(dir.filePath("history"), 3);
    for (int n = 1; n <= 3; ++n)
        QVERIFY(history.keep(imageNumbered(n), QByteArray(), "firmware update", kStart.addSecs(n)).ok);
    std::vector<HistoryEntry> entries = history.entries();
    QCOMPARE(entries.front().summary(), QStringLiteral("replaced by firmware update: the firmware was written"));
    // One edited by hand, one cut short, and a file the index never had.
    const QString edited = entries[2].path, cut = entries[1].path;
    QVERIFY(fixture::writeFile(edited, imageNamed("Hand")));
    QVERIFY(fixture::writeFile(cut, imageNumbered(2).left(500)));
    QVERIFY(fixture::writeFile(dir.filePath("history/stray.hex"), imageNumbered(9)));

    entries = history.entries();
    QCOMPARE(int(entries.size()), 4);
    QStringList damage;
    for (const HistoryEntry &e : entries)
        damage << (e.damaged ? e.damage : QStringLiteral("sound"));
    // The stray file is the newest written.
    QCOMPARE(damage, (QStringList{"the history's index does not know it", "sound",
                                  "its file was changed after it was kept", "its file was changed after it was kept"}));

    // Past the newest three sound ones, sound entries go; damaged ones stay.
    for (int n = 4; n <= 6; ++n)
        QVERIFY(history.keep(imageNumbered(n), QByteArray(), "firmware update", kStart.addSecs(n)).ok);
    QVERIFY(QFile::exists(edited));
    QVERIFY(QFile::exists(cut));
    QCOMPARE(fixture::readFile(edited), imageNamed("Hand"));
    int sound = 0;
    for (const HistoryEntry &e : history.entries())
        sound += !e.damaged;
    QCOMPARE(sound, 3);
    QCOMPARE(int(history.entries().size()), 6);
}

QTEST_GUILESS_MAIN(TestControllerHistory)
#include "test_controller_history.moc"
