// Reading an image file and writing it back with fresh checksums.
#include "image/hex_image.h"
#include "image_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace bq;

namespace {

// Checks that an image file is read into lines and written back with fresh checksums, and that a
// failed read or write leaves things as they were. Round trips compare the written bytes with an
// expected text, while the failure tests compare the image in memory, the old file and the folder
// listing before and after. To provoke write failures the tests change permission bits, which root
// ignores, or lower the process's file size limit for the length of a single write. Both have to
// be undone before a test goes on to its checks.
bool runningAsRoot()
{
#ifdef Q_OS_UNIX
    return geteuid() == 0;
#else
    return false;
#endif
}

// Lowers the largest file this process may write, so that a write fails part
// way through even for root, who ignores permission bits.
class FileSizeLimit {
public:
    explicit FileSizeLimit(bool active)
    {
#ifdef Q_OS_UNIX
        if (!active)
            return;
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write fails with an error that the code under test can report.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        // Starts from the current limits so that the hard limit stays as it is. Only the soft
        // limit is lowered, and a process may raise that again without special rights.
        rlimit small = old_;
        small.rlim_cur = 1024;
        // Remembers whether the limit was really changed, so that the destructor does not put back
        // values that were never replaced.
        active_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
#else
        Q_UNUSED(active);
#endif
    }
    ~FileSizeLimit()
    {
#ifdef Q_OS_UNIX
        if (active_)
            setrlimit(RLIMIT_FSIZE, &old_);
#endif
    }
    // A copy would restore the limit when it is destroyed, lifting it while the other object is
    // still meant to hold it.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
#ifdef Q_OS_UNIX
    rlimit old_{};
#endif
    bool active_ = false;
};

} // namespace

// Reading and writing report through an Outcome with ok and message, so the failure tests check
// the message shown to the user as well as the failure itself.
class TestHexImage : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void templateRoundTrip();
    void unreadablePathKeepsImage_data();
    void unreadablePathKeepsImage();
    void writeFailure_data();
    void writeFailure();
};

void TestHexImage::roundTrip_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("written");
    // 01 + 41 = 42 in hex, and 100 - 42 = BE, so this checksum is correct. For the next record, 02
    // + 20 + AB + CD = 19A gives 66.
    const QByteArray a = ":0100000041BE";
    const QByteArray b = ":02002000ABCD66";
    const QByteArray eof = ":00000001FF";
    QTest::newRow("well-formed records unchanged") << a + "\n" + b + "\n" + eof + "\n" << a + "\n" + b + "\n" + eof + "\n";
    QTest::newRow("CRLF becomes LF") << a + "\r\n" + b + "\r\n" + eof + "\r\n" << a + "\n" + b + "\n" + eof + "\n";
    QTest::newRow("blanks and tabs around records dropped")
        << "  " + a + " \t\n\t" + b + "  \n" + eof << a + "\n" + b + "\n" + eof + "\n";
    // There is no end-of-file record here, and none is added: reading accepts the file, and
    // writing puts out just the records it was given.
    QTest::newRow("blank lines dropped") << a + "\n\n  \n" + b + "\n" << a + "\n" + b + "\n";
    QTest::newRow("wrong checksum corrected") << QByteArray(":010000004100\n") << a + "\n";
    // Only the checksum is rewritten, 01 + A0 = A1 giving 5F. The data digits keep their case, so
    // saving does not touch bytes the user did not change.
    QTest::newRow("lower-case checksum written upper case, data kept lower case")
        << QByteArray(":01000000a05f\n") << QByteArray(":01000000a05F\n");
    QTest::newRow("end-of-file record without line end") << eof << eof + "\n";
}

void TestHexImage::roundTrip()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, written);
    QTemporaryDir dir;
    const QString in = dir.filePath("in.hex");
    const QString out = dir.filePath("out.hex");
    QVERIFY(fixture::writeFile(in, file));
    HexImage image;
    QVERIFY(image.read_hex(in).ok);
    // A copy taken before saving; the fresh checksums must go into the file and not into the lines
    // held in memory.
    const std::vector<std::string> read = image.newLines;
    const Outcome saved = image.write_hex_with_checksums(out);
    QVERIFY2(saved.ok, qPrintable(saved.message));
    QCOMPARE(fixture::readFile(out), written);
    QVERIFY(image.newLines == read); // writing leaves the image in memory alone
}

void TestHexImage::templateRoundTrip()
{
    const QString path = QStringLiteral(BQ_SOURCE_DIR "/bin/default.hex");
    QTemporaryDir dir;
    HexImage image;
    QVERIFY(image.read_hex(path).ok);
    QVERIFY(image.write_hex_with_checksums(dir.filePath("copy.hex")).ok);
    // Byte equality means that the template itself already has LF line ends, no blank lines and
    // correct upper-case checksums. An edited template that breaks one of these fails here.
    QCOMPARE(fixture::readFile(dir.filePath("copy.hex")), fixture::readFile(path));
}

void TestHexImage::unreadablePathKeepsImage_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << "missing.hex";
    QTest::newRow("directory") << "folder.hex";
    // Neither may be opened: a pipe waits for a writer, a device never ends.
    QTest::newRow("named pipe") << "pipe.hex";
    QTest::newRow("device") << "/dev/zero";
}

void TestHexImage::unreadablePathKeepsImage()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("folder.hex"));
    // Made anew for each row, as the folder is. The pipe has no writer, so a plain open for
    // reading would hang the test instead of failing it.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe.hex")).constData(), 0600), 0);
    // The image has contents beforehand, so that a read which clears the lines before it looks at
    // the path is noticed.
    HexImage image = fixture::blankImage();
    const std::vector<std::string> before = image.newLines;
    const Outcome read = image.read_hex(dir.filePath(name));
    QVERIFY(!read.ok);
    QCOMPARE(read.message, QString("File does not exist!"));
    QVERIFY(image.newLines == before);
}

void TestHexImage::writeFailure_data()
{
    QTest::addColumn<QString>("target"); // relative to a fresh folder
    QTest::addColumn<bool>("existing");  // the target holds an older file
    QTest::addColumn<bool>("readOnlyFile");
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<bool>("sizeLimit");
    // The flags say how the target is prepared, and each row has a single reason to fail.
    QTest::newRow("path names a directory") << "folder" << false << false << false << false;
    // The writer must report the missing folder and not create it; the folder listing at the end
    // would show it.
    QTest::newRow("folder does not exist") << "nowhere/out.hex" << false << false << false << false;
    QTest::newRow("new file in a read-only folder") << "out.hex" << false << false << true << false;
    // The old file itself may be written here, so the refusal has to come from the folder.
    QTest::newRow("existing file in a read-only folder") << "out.hex" << true << false << true << false;
    // The reverse case: the folder allows replacing the file, so the writer has to respect the
    // file's own read-only bit.
    QTest::newRow("existing read-only file") << "out.hex" << true << true << false << false;
    QTest::newRow("disk refuses the bytes part way") << "out.hex" << true << false << false << true;
}

void TestHexImage::writeFailure()
{
    QFETCH(QString, target);
    QFETCH(bool, existing);
    QFETCH(bool, readOnlyFile);
    QFETCH(bool, readOnlyFolder);
    QFETCH(bool, sizeLimit);
    if ((readOnlyFile || readOnlyFolder) && runningAsRoot())
        QSKIP("root writes regardless of permission bits");
#ifndef Q_OS_UNIX
    if (sizeLimit)
        QSKIP("file size limits are a Unix facility");
#endif
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    const QString path = dir.filePath(target);
    const QByteArray old = "the previous save\n";
    if (existing)
        QVERIFY(fixture::writeFile(path, old));
    // Taken after the old file is in place and before the write, so that any extra entry later on
    // comes from the write.
    const QStringList entriesBefore = QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    if (readOnlyFile)
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    // Without the write bit no entry can be added, renamed or removed, while read and execute
    // still allow listing and opening.
    if (readOnlyFolder)
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));

    const HexImage image = fixture::blankImage();
    // Declared outside the block so that the result outlives the limit. The limit ends with the
    // block, before the test writes output of its own.
    Outcome written;
    {
        FileSizeLimit limit(sizeLimit);
        written = image.write_hex_with_checksums(path);
    }
    // Done before the first check, because a failing QVERIFY returns at once and the temporary
    // folder could then not be cleaned up.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY(!written.ok);
    QVERIFY2(written.message.contains(path), qPrintable(written.message));
    // The message has the path in its first line and the cause after it; section('\n', 1) takes
    // everything from the second line on.
    const QString reason = written.message.section('\n', 1).trimmed();
    // "Unknown error" is the text Qt gives when no error was recorded, so finding it would mean
    // that the real cause got lost.
    QVERIFY2(!reason.isEmpty() && !reason.contains("Unknown error"), qPrintable(written.message));
    // The old save must survive byte for byte, even when the write broke off part way through.
    if (existing)
        QCOMPARE(fixture::readFile(path), old);
    // No half-written or temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), entriesBefore);
}

QTEST_GUILESS_MAIN(TestHexImage)
#include "test_hex_image.moc"
