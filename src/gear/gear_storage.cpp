#include "gear_storage.h"
#include "gear_csv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace bq {

namespace {

const QString kLibraryFile = QStringLiteral("library.json");
constexpr int kFormat = 1;

QJsonObject deviceJson(const GearDevice &d)
{
    QJsonArray controls;
    for (const GearControl &c : d.controls) {
        QJsonObject o{{QStringLiteral("cc"), c.cc}, {QStringLiteral("name"), c.name}};
        if (!c.section.isEmpty())
            o.insert(QStringLiteral("section"), c.section);
        if (!c.description.isEmpty())
            o.insert(QStringLiteral("description"), c.description);
        if (!c.values.empty())
            o.insert(QStringLiteral("usage"), usageText(c.values));
        controls.append(o);
    }
    QJsonObject o{{QStringLiteral("manufacturer"), d.manufacturer},
                  {QStringLiteral("device"), d.name},
                  {QStringLiteral("controls"), controls}};
    if (!d.programs.empty())
        o.insert(QStringLiteral("programs"), usageText(d.programs));
    return o;
}

GearDevice deviceFrom(const QJsonObject &o)
{
    GearDevice d;
    d.manufacturer = o.value(QStringLiteral("manufacturer")).toString();
    d.name = o.value(QStringLiteral("device")).toString();
    for (const QJsonValue &v : o.value(QStringLiteral("controls")).toArray()) {
        const QJsonObject c = v.toObject();
        const int cc = c.value(QStringLiteral("cc")).toInt(-1);
        if (cc < 0 || cc > 127)
            continue;
        d.controls.push_back({c.value(QStringLiteral("section")).toString(), c.value(QStringLiteral("name")).toString(),
                              c.value(QStringLiteral("description")).toString(), cc,
                              parseUsage(c.value(QStringLiteral("usage")).toString())});
    }
    d.programs = parseUsage(o.value(QStringLiteral("programs")).toString());
    return d;
}

} // namespace

QString gearFolder()
{
    // Beside the recovery file and Tavik's history, whatever the program's name
    // (the window, the console program and the tests share one library).
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/brisko-quarnel/gear");
}

bool loadGear(GearLibrary &library, const QString &folder, QString *error)
{
    library = GearLibrary();
    QFile file(QDir(folder).filePath(kLibraryFile));
    if (!file.exists())
        return true;
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("The gear library \"%1\" %2.").arg(QDir::toNativeSeparators(file.fileName()), why);
        library = GearLibrary();
        return false;
    };
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot be read: ") + file.errorString());
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!doc.isObject())
        return fail(QStringLiteral("is damaged: ") + parseError.errorString());
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toInt() != kFormat)
        return fail(QStringLiteral("is of another format"));
    for (const QJsonValue &v : root.value(QStringLiteral("devices")).toArray())
        library.putDevice(deviceFrom(v.toObject()));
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

bool saveGear(const GearLibrary &library, const QString &folder, QString *error)
{
    QJsonArray devices;
    for (const GearDevice &d : library.devices())
        devices.append(deviceJson(d));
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
                           {QStringLiteral("devices"), devices},
                           {QStringLiteral("channels"), channels},
                           {QStringLiteral("own_names"), own}};
    const QString path = QDir(folder).filePath(kLibraryFile);
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("The gear library cannot be kept in \"%1\": %2")
                         .arg(QDir::toNativeSeparators(folder), why);
        return false;
    };
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("the folder cannot be made"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace bq

namespace bq {

bool writeOwnNamesFile(const GearLibrary &library, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(ownNamesCsv(library));
        if (file.commit())
            return true;
    }
    if (error)
        *error = QStringLiteral("Could not save \"%1\":\n%2").arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
}

} // namespace bq
