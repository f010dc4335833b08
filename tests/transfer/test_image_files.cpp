// Loading and saving image files without a window: the suffix rule, the
// failures of a write, and what a save does to a damaged record.
#include "image_fixture.h"
#include "transfer/file_transfer.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

using namespace bq;

namespace {

using fixture::templateImage;

// Lowers the largest file this process may write, for the lifetime of the
// object, so a write fails part way as it would on a full disk; works for
// root too, unlike a read-only folder.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Saves both the soft and the hard limit, so the destructor can put back exactly what was
        // there.
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // The default action of SIGXFSZ ends the process. With the signal ignored, a write past
        // the limit fails with an error that the code under test can report.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Only the soft limit drops. The hard limit stays as it was, so an unprivileged process
        // may raise the soft one again afterwards.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the handler, so the default action is never in force while
        // the low limit still applies.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so every case
// starts with a new folder and a freshly loaded image and model.
class TestImageFiles : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp->isValid());
        dir.setPath(tmp->path());
        image = templateImage();
        QVERIFY(image.newLines.size() >= 84);
        QVERIFY(loadFromFile(QStringLiteral(BQ_SOURCE_DIR "/bin/default.hex"), image, model).decoded);
    }
    void cleanup() { tmp.reset(); }

    void writesUnderTheSuffixedName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no suffix") << "a" << "a.hex";
        QTest::newRow("suffix") << "a.hex" << "a.hex";
        QTest::newRow("upper-case suffix is not the suffix") << "a.HEX" << "a.HEX.hex";
        QTest::newRow("suffix in the middle") << "a.hexb" << "a.hexb.hex";
        // Already ends in the suffix, so nothing is added. The result is a dot file, which is why
        // the listing below asks for hidden files too.
        QTest::newRow("only the suffix") << ".hex" << ".hex";
        QTest::newRow("dot without suffix") << "a." << "a..hex";
    }
    void writesUnderTheSuffixedName()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QVERIFY(writeToFile(dir.filePath(chosen), image).ok);
        // Comparing the whole listing also catches a stray second file, not just a wrong name.
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden), QStringList{written});
    }

    void failedWriteSaysWhy_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("folder of that name") << "folder";
        QTest::newRow("folder that does not exist") << "missing/a";
        QTest::newRow("location nobody may write") << "/proc/brisko-quarnel-test";
    }
    void failedWriteSaysWhy()
    {
        QFETCH(QString, chosen);
        // The row "folder" gains the suffix and so lands on this directory, which cannot be opened
        // as a file.
        QVERIFY(dir.mkdir(QStringLiteral("folder.hex")));
        // The /proc row is absolute and is used as it stands; the others are placed in the
        // temporary folder.
        const QString path = chosen.startsWith(QLatin1Char('/')) ? chosen : dir.filePath(chosen);
        const Outcome outcome = writeToFile(path, image);
        QVERIFY(!outcome.ok);
        QVERIFY2(outcome.message.contains(withHexSuffix(path)), qPrintable(outcome.message));
        // The system's reason follows the name.
        QVERIFY2(outcome.message.section(QLatin1Char('\n'), 1).trimmed().size() > 0, qPrintable(outcome.message));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder.hex"))).isDir());
    }

    void failedWriteLeavesExistingFileWhole()
    {
        const QString path = dir.filePath(QStringLiteral("kept.hex"));
        const QByteArray before = fixture::joined(templateImage().newLines);
        QVERIFY(fixture::writeFile(path, before));
        fixture::setByte(image, 0, 22, 99);
        Outcome outcome;
        {
            // The inner scope lifts the limit before the checks, so it cannot affect the test's
            // own output.
            const FileSizeLimit limit(1000);
            outcome = writeToFile(path, image);
        }
        QVERIFY(!outcome.ok);
        QCOMPARE(fixture::readFile(path), before);
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.hex")});
    }

    void saveCorrectsAWrongChecksum()
    {
        HexImage damaged = templateImage();
        std::string &line = damaged.newLines[5];
        // Steps back over the line ending to the last checksum digit.
        const size_t end = line.find_last_not_of("\r\n");
        // Always yields a different digit: a final '0' becomes '1', anything else becomes '0', so
        // "3A" turns into "30".
        line[end] = line[end] == '0' ? '1' : '0';
        // Proves that the record is really damaged; otherwise the final loop could pass without
        // any correction.
        QVERIFY(!fixture::recordProblem(fixture::bare(line)).empty());
        const QString path = dir.filePath(QStringLiteral("damaged.hex"));
        QVERIFY(fixture::writeFile(path, fixture::joined(damaged.newLines)));

        const DecodeResult loaded = loadFromFile(path, image, model);
        QVERIFY(loaded.decoded);
        QVERIFY(loaded.messages.empty());
        // Encoding comes before writing, as the write is handed only the image and not the model.
        QVERIFY(encodeForSave(image, model).ok);
        QVERIFY(writeToFile(path, image).ok);
        const std::vector<std::string> saved = fixture::splitLines(fixture::readFile(path));
        QCOMPARE(saved.size(), damaged.newLines.size());
        for (size_t i = 0; i < saved.size(); ++i)
            QVERIFY2(fixture::recordProblem(fixture::bare(saved[i])).empty(), qPrintable(QString::number(i)));
    }

    void nothingToEncodeWithoutAnImage()
    {
        HexImage empty;
        const Outcome outcome = encodeForSave(empty, model);
        QVERIFY(!outcome.ok);
        QVERIFY(!outcome.message.isEmpty());
        QVERIFY(empty.newLines.empty());
    }

private:
    std::unique_ptr<QTemporaryDir> tmp;
    QDir dir;
    HexImage image;
    Model model;
};

QTEST_GUILESS_MAIN(TestImageFiles)
#include "test_image_files.moc"
