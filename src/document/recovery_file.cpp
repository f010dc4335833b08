/*
 * Mirrors a modified document into a hex file and deletes it again when the document is unmodified
 * or this object is destroyed. The document's changed signal starts a single-shot timer, whose
 * timeout runs writeNow(); that takes the lock first and then writes the file. leftovers() goes by
 * those locks to list what ended runs left, and setAside() renames such a file so that it no
 * longer matches the prefix leftovers() searches for.
 */
#include "recovery_file.h"
#include "document.h"
#include "mapping/settings_map.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace bq {

namespace {

const QString kPrefix = QStringLiteral("unsaved-");
constexpr int kWriteDelayMs = 800;

// Swaps the last four characters for the new ending, so the path must end in ".hex":
// "unsaved-12-34.hex" gives "unsaved-12-34.lock".
QString lockPathOf(const QString &hexPath) { return hexPath.left(hexPath.size() - 4) + QStringLiteral(".lock"); }

} // namespace

RecoveryFile::RecoveryFile(Document &document, const QString &folder, QObject *parent)
    : QObject(parent), doc(document), m_folder(folder),
      // The process id and the start time keep two runs' files apart.
      m_path(QDir(folder).filePath(QStringLiteral("%1%2-%3.hex")
                                       .arg(kPrefix)
                                       .arg(QCoreApplication::applicationPid())
                                       .arg(QDateTime::currentMSecsSinceEpoch())))
{
    timer.setSingleShot(true);
    timer.setInterval(kWriteDelayMs);
    connect(&timer, &QTimer::timeout, this, &RecoveryFile::writeNow);
    connect(&doc, &Document::changed, this, &RecoveryFile::documentChanged);
}

RecoveryFile::~RecoveryFile() { discard(); }

QString RecoveryFile::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/brisko-quarnel");
}

void RecoveryFile::documentChanged()
{
    if (!doc.isModified()) {
        timer.stop();
        discard();
    } else if (!timer.isActive()) {
        // Not restarted by later changes, so a steady stream of edits is
        // still written about once a second.
        timer.start();
    }
}

void RecoveryFile::writeNow()
{
    timer.stop();
    if (!doc.isModified() || doc.image.newLines.size() < std::size_t(MIN_RECORDS))
        return;
    // Only the first failure emits the signal; a later change starts the timer and tries again.
    auto fail = [this](const QString &why) {
        if (!warned)
            emit cannotWrite(why);
        warned = true;
    };
    if (!QDir().mkpath(m_folder))
        return fail(QStringLiteral("The folder %1 cannot be made.").arg(m_folder));
    // Locked before the first write and held until discard(), so another run never finds the hex
    // file without a held lock and takes it for a leftover.
    if (!lock) {
        lock = std::make_unique<QLockFile>(lockPathOf(m_path));
        // Zero turns off expiry by age, as a run may well hold its lock longer than QLockFile's
        // default time. The lock of a process that has died can still be taken over.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) {
            lock.reset();
            return fail(QStringLiteral("The folder %1 cannot be written.").arg(m_folder));
        }
    }
    // The model's values go into a copy, which leaves the document's own image as it was.
    HexImage copy = doc.image;
    updatedata(copy, doc.model);
    if (const Outcome written = copy.write_hex_with_checksums(m_path); !written.ok)
        fail(written.message);
}

void RecoveryFile::discard()
{
    // The hex file goes before its lock; in the other order another run could find it unlocked and
    // list it.
    QFile::remove(m_path);
    lock.reset(); // unlocks and removes the lock file
}

std::vector<RecoveryFile::Leftover> RecoveryFile::leftovers() const
{
    std::vector<Leftover> found;
    const QFileInfoList files = QDir(m_folder).entryInfoList({kPrefix + QStringLiteral("*.hex")}, QDir::Files,
                                                            QDir::Time);
    for (const QFileInfo &file : files) {
        if (file.absoluteFilePath() == QFileInfo(m_path).absoluteFilePath())
            continue;
        // A lock that is still held belongs to a run that is still going.
        QLockFile other(lockPathOf(file.absoluteFilePath()));
        other.setStaleLockTime(0);
        if (!other.tryLock(0))
            continue;
        other.unlock();
        found.push_back({file.absoluteFilePath(), file.lastModified()});
    }
    return found;
}

QString RecoveryFile::setAside(const Leftover &leftover)
{
    const QFileInfo info(leftover.path);
    const QString stem =
        QStringLiteral("Unsaved settings %1").arg(leftover.written.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")));
    QString target = info.dir().filePath(stem + QStringLiteral(".hex"));
    // A taken name gets a number from 2 up: "stem.hex", "stem (2).hex", "stem (3).hex".
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = info.dir().filePath(QStringLiteral("%1 (%2).hex").arg(stem).arg(n));
    return QFile::rename(leftover.path, target) ? target : QString();
}

} // namespace bq
