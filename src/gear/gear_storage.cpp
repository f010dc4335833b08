#include "gear_storage.h"
#include "gear_csv.h"
#include "gear_packing.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamReader>
#include <QCborValue>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace bq {

namespace {

// The devices change only on an import and are the bulk: a compact binary
// file. The channels and own names change one by one: a small text file.
const QString kDevicesFile = QStringLiteral("devices.cbor");
const QString kRigFile = QStringLiteral("rig.json");
constexpr int kFormat = 1;

QString fileIn(const QString &folder, const QString &name) { return QDir(folder).filePath(name); }

// Writes the file whole or leaves it as it was; on failure, why.
bool saveBytes(const QString &path, const QByteArray &bytes, QString *why)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        if (file.commit())
            return true;
    }
    *why = file.errorString();
    return false;
}

bool writeWhole(const QString &folder, const QString &name, const QByteArray &bytes, QString *error)
{
    QString why = QStringLiteral("the folder cannot be made");
    if (QDir().mkpath(folder) && saveBytes(fileIn(folder, name), bytes, &why))
        return true;
    if (error)
        *error = QStringLiteral("The gear library cannot be kept in \"%1\": %2").arg(QDir::toNativeSeparators(folder), why);
    return false;
}

// The devices of a library file, read from it one at a time: neither the
// file nor a tree of its values is ever held whole beside the library it
// becomes (freed, they would stay resident under it). "" or what is wrong.
QString readDevices(QIODevice *file, GearLibrary &library)
{
    const QString damaged = QStringLiteral("is damaged");
    QCborStreamReader reader(file);
    if (!reader.isMap() || !reader.enterContainer())
        return damaged;
    bool ourFormat = false;
    while (reader.lastError() == QCborError::NoError && reader.hasNext()) {
        const QString key = QCborValue::fromCbor(reader).toString();
        if (key == QLatin1String("format")) {
            ourFormat = QCborValue::fromCbor(reader).toInteger() == kFormat;
        } else if (key == QLatin1String("devices") && reader.isArray() && reader.enterContainer()) {
            while (reader.lastError() == QCborError::NoError && reader.hasNext())
                library.putDevice(deviceFromCbor(QCborValue::fromCbor(reader).toArray()));
            reader.leaveContainer();
        } else {
            QCborValue::fromCbor(reader); // a field of a later format, passed over
        }
    }
    if (reader.lastError() != QCborError::NoError || !reader.leaveContainer())
        return damaged;
    return ourFormat ? QString() : QStringLiteral("is of another format");
}

} // namespace

QString gearFolder()
{
    // BQ_GEAR_FOLDER names another folder: a library kept with a portable copy,
    // and on Windows, where no XDG_DATA_HOME moves the data folder, a test's own.
    const QString chosen = qEnvironmentVariable("BQ_GEAR_FOLDER");
    if (!chosen.isEmpty())
        return QDir::fromNativeSeparators(chosen);
    // Beside the recovery file and Tavik's history, whatever the program's name
    // (the window, the console program and the tests share one library).
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/brisko-quarnel/gear");
}

bool loadGear(GearLibrary &library, const QString &folder, QString *error)
{
    library = GearLibrary();
    QString failed;
    auto fail = [&](const QString &path, const QString &why) {
        if (error)
            *error = QStringLiteral("The gear library \"%1\" %2.").arg(QDir::toNativeSeparators(path), why);
        library = GearLibrary();
        return false;
    };
    QFile devices(fileIn(folder, kDevicesFile));
    if (devices.exists()) {
        if (!devices.open(QIODevice::ReadOnly))
            return fail(devices.fileName(), QStringLiteral("cannot be read: ") + devices.errorString());
        const QString why = readDevices(&devices, library);
        if (!why.isEmpty())
            return fail(devices.fileName(), why);
    }
    QFile rig(fileIn(folder, kRigFile));
    if (!rig.exists())
        return true;
    if (!rig.open(QIODevice::ReadOnly))
        return fail(rig.fileName(), QStringLiteral("cannot be read: ") + rig.errorString());
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(rig.readAll(), &parseError);
    if (!doc.isObject())
        return fail(rig.fileName(), QStringLiteral("is damaged: ") + parseError.errorString());
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toInt() != kFormat)
        return fail(rig.fileName(), QStringLiteral("is of another format"));
    const QJsonObject channels = root.value(QStringLiteral("channels")).toObject();
    for (int ch = 1; ch <= GEAR_CHANNELS; ++ch)
        library.setChannelDevice(ch, channels.value(QString::number(ch)).toString());
    for (const QJsonValue &v : root.value(QStringLiteral("own_names")).toArray()) {
        const QJsonObject o = v.toObject();
        const GearKind kind = o.value(QStringLiteral("kind")).toString() == QStringLiteral("pc") ? GearKind::PC : GearKind::CC;
        library.setOwnName(o.value(QStringLiteral("channel")).toInt(), kind, o.value(QStringLiteral("number")).toInt(-1),
                           o.value(QStringLiteral("text")).toString());
    }
    return true;
}

bool saveGearRig(const GearLibrary &library, const QString &folder, QString *error)
{
    QJsonObject channels;
    for (int ch = 1; ch <= GEAR_CHANNELS; ++ch)
        if (!library.channelDevice(ch).isEmpty())
            channels.insert(QString::number(ch), library.channelDevice(ch));
    QJsonArray own;
    for (const GearOwnName &n : library.ownNames())
        own.append(QJsonObject{{QStringLiteral("channel"), n.channel},
                               {QStringLiteral("kind"), n.kind == GearKind::PC ? QStringLiteral("pc") : QStringLiteral("cc")},
                               {QStringLiteral("number"), n.number},
                               {QStringLiteral("text"), n.text}});
    const QJsonObject root{{QStringLiteral("format"), kFormat},
                           {QStringLiteral("channels"), channels},
                           {QStringLiteral("own_names"), own}};
    return writeWhole(folder, kRigFile, QJsonDocument(root).toJson(), error);
}

bool saveGear(const GearLibrary &library, const QString &folder, QString *error)
{
    QCborArray devices;
    // One device unpacked at a time: the whole library is never held as strings.
    for (const GearDeviceEntry &e : library.devices())
        if (const std::optional<GearDevice> d = library.device(e.id))
            devices.append(deviceCbor(*d));
    const QCborMap root{{QStringLiteral("format"), kFormat}, {QStringLiteral("devices"), devices}};
    return writeWhole(folder, kDevicesFile, root.toCborValue().toCbor(), error) && saveGearRig(library, folder, error);
}

bool writeOwnNamesFile(const GearLibrary &library, const QString &path, QString *error)
{
    QString why;
    if (saveBytes(path, ownNamesCsv(library), &why))
        return true;
    if (error)
        *error = QStringLiteral("Could not save \"%1\":\n%2").arg(QDir::toNativeSeparators(path), why);
    return false;
}

} // namespace bq
