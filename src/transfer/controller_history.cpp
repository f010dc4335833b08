/*
 * Keeps a copy of the EEPROM content that a write is about to replace, and an index.json that
 * tells for each copy when it was taken, what replaced it, which settings changed and its SHA-256.
 * The aboutToWrite signal of a DeviceTransfer leads through keepBeforeWrite to keep, which writes
 * the copy first, then the index, and deletes old copies last. entries joins the index with the
 * folder's files and marks as damaged what the index cannot vouch for. A failure to keep is
 * reported and does not hold up the write.
 */
#include "controller_history.h"
#include "device_transfer.h"
#include "eeprom_content.h"
#include "formats/settings_diff.h"
#include "mapping/settings_map.h"
#include "send_plan.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <optional>

namespace bq {

namespace {

const QString kIndexName = QStringLiteral("index.json");
const QString kIndexFormat = QStringLiteral("brisko-quarnel-history");
constexpr int kIndexVersion = 1;

// Lower-case hex; entryOf compares it as text with the index, so the form must not change.
QString checksum(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// An empty file gives an empty array; nothing is returned when the file cannot be opened.
std::optional<QByteArray> fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

Outcome writeWhole(const QString &path, const QByteArray &bytes)
{
    // QSaveFile replaces the target only in commit, so a short write or a full disk leaves the
    // previous file whole.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return Outcome::success();
    return Outcome::failure(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

// The settings an Intel HEX text holds, when the editor can read them.
std::optional<Model> settingsOf(const QByteArray &hexText)
{
    HexImage image;
    // Trimming takes off the '\r' of CRLF text and blank lines are dropped, so each record ends in
    // exactly one newline.
    for (const QByteArray &line : hexText.split('\n')) {
        const QByteArray record = line.trimmed();
        if (!record.isEmpty())
            image.newLines.push_back(record.toStdString() + "\n");
    }
    Model model;
    // The order matters: loaddata runs only on lines in which imageProblem found nothing.
    if (!imageProblem(image.newLines).isEmpty() || !loaddata(image, model).decoded)
        return std::nullopt;
    return model;
}

QStringList changesOf(const QByteArray &onTavik, const QByteArray &toWrite, const GearLibrary *gear)
{
    // A firmware update comes with an empty toWrite, so there are no settings to compare.
    if (toWrite.isEmpty())
        return {};
    const std::optional<Model> before = settingsOf(onTavik);
    const std::optional<Model> after = settingsOf(toWrite);
    if (!before)
        return {QStringLiteral("Tavik held no settings the editor can read")};
    if (!after)
        return {QStringLiteral("what was sent holds no settings the editor can read")};
    return settingsDifferences(*before, *after, gear);
}

// The index's rows, newest first; nothing when the index cannot be read.
std::optional<QJsonArray> readIndex(const QString &folder)
{
    const QString path = QDir(folder).filePath(kIndexName);
    // No index yet means an empty history, which lets the first keep start one. An index that
    // exists but cannot be read gives nothing instead, so that keep stops rather than write over
    // it.
    if (!QFileInfo::exists(path))
        return QJsonArray();
    const std::optional<QByteArray> bytes = fileBytes(path);
    if (!bytes)
        return std::nullopt;
    // Broken JSON ends up as an empty object, which the format test below turns away.
    const QJsonObject o = QJsonDocument::fromJson(*bytes).object();
    if (o.value(QStringLiteral("format")).toString() != kIndexFormat
        || o.value(QStringLiteral("version")) != QJsonValue(kIndexVersion) || !o.value(QStringLiteral("entries")).isArray())
        return std::nullopt;
    return o.value(QStringLiteral("entries")).toArray();
}

// Builds an entry from a row and checks its file against the stored checksum. A bad row still
// gives an entry, marked damaged with the reason, so no row drops out of the list.
HistoryEntry entryOf(const QString &folder, const QJsonObject &row)
{
    HistoryEntry e;
    const QString file = row.value(QStringLiteral("file")).toString();
    e.path = QDir(folder).filePath(file);
    e.when = QDateTime::fromString(row.value(QStringLiteral("when")).toString(), Qt::ISODate);
    e.sent = row.value(QStringLiteral("sent")).toString();
    for (const QJsonValue &line : row.value(QStringLiteral("changes")).toArray())
        e.changes << line.toString();
    // A name that leads out of the folder was not written here.
    if (file.isEmpty() || QFileInfo(file).fileName() != file || file.startsWith(QLatin1Char('.'))) {
        // Returning here means that a file named "../x.hex" is not even read, and since keep drops
        // only undamaged entries, it is not deleted either.
        e.damaged = true;
        e.damage = QStringLiteral("the index names no file of the history");
        return e;
    }
    const std::optional<QByteArray> bytes = fileBytes(e.path);
    if (!bytes) {
        e.damaged = true;
        e.damage = QStringLiteral("its file is missing");
    } else if (checksum(*bytes) != row.value(QStringLiteral("sha256")).toString()) {
        e.damaged = true;
        e.damage = QStringLiteral("its file was changed after it was kept");
    }
    return e;
}

// The bytes must be exactly those written to the file, as entryOf hashes the file again to judge
// it.
QJsonObject rowOf(const QString &file, const QDateTime &when, const QString &sent, const QStringList &changes,
                  const QByteArray &bytes)
{
    return {{QStringLiteral("file"), file},
            {QStringLiteral("when"), when.toString(Qt::ISODate)},
            {QStringLiteral("sent"), sent},
            {QStringLiteral("changes"), QJsonArray::fromStringList(changes)},
            {QStringLiteral("sha256"), checksum(bytes)}};
}

QByteArray indexJson(const QJsonArray &rows)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("format"), kIndexFormat},
                                     {QStringLiteral("version"), kIndexVersion},
                                     {QStringLiteral("entries"), rows}})
        .toJson(QJsonDocument::Indented);
}

} // namespace

QString HistoryEntry::summary() const
{
    // Two changes read "<first> and 1 more change", three "<first> and 2 more changes". Without
    // changes, the start of sent decides, so the "firmware update" set in keepBeforeWrite must go
    // on beginning with "firmware".
    QString what;
    if (changes.isEmpty())
        what = sent.startsWith(QStringLiteral("firmware")) ? QStringLiteral("the firmware was written")
                                                           : QStringLiteral("no setting changed");
    else if (changes.size() == 1)
        what = changes.first();
    else
        what = QStringLiteral("%1 and %2 more change%3").arg(changes.first()).arg(changes.size() - 1)
                   .arg(changes.size() == 2 ? QString() : QStringLiteral("s"));
    // Both texts go in through one arg call, so a "%2" inside a file name is not taken for a
    // placeholder.
    const QString text = QStringLiteral("replaced by %1: %2").arg(sent, what);
    return damaged ? QStringLiteral("damaged (%1); %2").arg(damage, text) : text;
}

ControllerHistory::ControllerHistory(const QString &folder, int keep, QObject *parent)
    : QObject(parent), m_folder(folder), m_keep(keep)
{
}

QString ControllerHistory::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/brisko-quarnel/history");
}

std::vector<HistoryEntry> ControllerHistory::entries() const
{
    std::vector<HistoryEntry> list;
    QStringList known;
    const std::optional<QJsonArray> rows = readIndex(m_folder);
    // An unreadable index counts as no rows here; every .hex file then falls to the loop below and
    // is listed as damaged.
    for (const QJsonValue &row : rows.value_or(QJsonArray())) {
        list.push_back(entryOf(m_folder, row.toObject()));
        known << QFileInfo(list.back().path).fileName();
    }
    // Files without a row have no checksum to vouch for them.
    const QFileInfoList files = QDir(m_folder).entryInfoList({QStringLiteral("*.hex")}, QDir::Files);
    for (const QFileInfo &file : files) {
        if (known.contains(file.fileName()))
            continue;
        HistoryEntry e;
        e.path = file.absoluteFilePath();
        e.when = file.lastModified();
        e.damaged = true;
        e.damage = rows ? QStringLiteral("the history's index does not know it")
                        : QStringLiteral("the history's index cannot be read");
        list.push_back(e);
    }
    // The sort is stable because the stored times are whole seconds: rows of the same second stay
    // in the index's order, newest first.
    std::stable_sort(list.begin(), list.end(), [](const HistoryEntry &a, const HistoryEntry &b) { return a.when > b.when; });
    return list;
}

Outcome ControllerHistory::keep(const QByteArray &onTavik, const QByteArray &toWrite, const QString &sent,
                                const QDateTime &now)
{
    // Nothing is written until both this check and the reading of the index have succeeded.
    const std::optional<EepromImage> image = eepromImage(onTavik, kEepromSize);
    if (!image)
        return Outcome::failure(QStringLiteral("What was read from Tavik is not an image of its EEPROM."));
    const QDir dir(m_folder);
    std::optional<QJsonArray> rows = readIndex(m_folder);
    if (!rows)
        return Outcome::failure(QStringLiteral("The history's index cannot be read:\n%1")
                                    .arg(QDir::toNativeSeparators(dir.filePath(kIndexName))));
    // Content equal to the newest copy adds no second one. The decoded bytes are compared, not the
    // HEX text, and a damaged newest copy does not count, so its content is kept afresh.
    if (!rows->isEmpty()) {
        const HistoryEntry newest = entryOf(m_folder, rows->first().toObject());
        if (!newest.damaged && eepromContent(newest.path) == image->bytes)
            return Outcome::success();
    }
    if (!QDir().mkpath(m_folder))
        return Outcome::failure(QStringLiteral("The folder cannot be made:\n%1").arg(QDir::toNativeSeparators(m_folder)));
    // The time is written with '-' because Windows allows no ':' in file names.
    const QString stem = now.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    QString file = stem + QStringLiteral(".hex");
    // A second copy within the same second gets " (2)" after the stem, a third " (3)".
    for (int n = 2; dir.exists(file); ++n)
        file = QStringLiteral("%1 (%2).hex").arg(stem).arg(n);
    // The file must be on disk before the loop below, where entryOf reads it back; otherwise the
    // new row would count as damaged.
    if (const Outcome written = writeWhole(dir.filePath(file), onTavik); !written.ok)
        return written;
    // The new row goes first: the comparison with the newest copy and the count below both rely on
    // that order.
    rows->prepend(rowOf(file, now, sent, changesOf(onTavik, toWrite, m_gear), onTavik));

    // Past the newest `m_keep`, sound entries go; a damaged one stays for the user to look at.
    QJsonArray kept;
    QStringList dropped;
    // Counts undamaged entries only. With m_keep 3 and five rows of which the second is damaged,
    // the fifth row is the fourth sound one and is dropped, so four rows stay.
    int sound = 0;
    for (const QJsonValue &row : *rows) {
        const HistoryEntry e = entryOf(m_folder, row.toObject());
        if (!e.damaged && ++sound > m_keep)
            dropped << e.path;
        else
            kept.append(row);
    }
    // Old copies are deleted only once an index without them is in place. If that index cannot be
    // written, the new copy is taken away again and the old index still matches its files.
    if (const Outcome indexed = writeWhole(dir.filePath(kIndexName), indexJson(kept)); !indexed.ok) {
        QFile::remove(dir.filePath(file));
        return indexed;
    }
    for (const QString &path : dropped)
        QFile::remove(path);
    return Outcome::success();
}

void ControllerHistory::watch(DeviceTransfer &device)
{
    connect(&device, &DeviceTransfer::aboutToWrite, this, &ControllerHistory::keepBeforeWrite);
}

void ControllerHistory::keepBeforeWrite(const QByteArray &onTavik, const QByteArray &toWrite)
{
    // The empty toWrite that marks a firmware update is also what makes changesOf return no
    // changes.
    const Outcome kept = keep(onTavik, toWrite, toWrite.isEmpty() ? QStringLiteral("firmware update") : m_source);
    if (kept.ok || warned)
        return;
    // Set before the signal, so a write started from a slot does not warn again. Later writes
    // still try to keep a copy, but their failures stay silent.
    warned = true;
    emit cannotKeep(QStringLiteral("Tavik's history could not be kept; the write goes on without it.\n\n%1")
                        .arg(kept.message));
}

} // namespace bq
