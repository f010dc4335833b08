#pragma once
// Tavik's own history: before every write to the controller, the EEPROM image
// read just before it is kept as a .hex file in the user's data folder, with
// an index saying what the write changed and what was sent. An image equal to
// the newest entry is not kept again; the newest 50 are kept. A file that no
// longer matches the checksum the index holds for it (edited or cut short by
// hand) is listed as damaged: never loaded, never deleted.
#include "gear/gear_library.h"
#include "image/hex_image.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace bq {

class DeviceTransfer;

struct HistoryEntry {
    QString path;        // the kept .hex file
    QDateTime when;      // when it was read from Tavik
    QString sent;        // what replaced it: a file name, "editor", "firmware ..."
    QStringList changes; // what that write changed, in the review's words
    bool damaged = false;
    QString damage; // why it counts as damaged

    // "replaced by A.hex: Page 1, IA 1: name "PC 1" → "Zork" and 2 more changes"
    QString summary() const;
};

class ControllerHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int kKeep = 50;

    explicit ControllerHistory(const QString &folder = defaultFolder(), int keep = kKeep, QObject *parent = nullptr);

    // The per-user data folder's "history": on Linux
    // $XDG_DATA_HOME/brisko-quarnel/history, beside the recovery files.
    static QString defaultFolder();
    QString folder() const { return m_folder; }

    // Newest first; files in the folder the index does not know are damaged.
    std::vector<HistoryEntry> entries() const;

    // Keeps `onTavik` (the Intel HEX text read from Tavik) before a write of
    // `toWrite` (an image's Intel HEX text; empty for a firmware update),
    // unless the newest entry holds the same EEPROM bytes. All or nothing.
    Outcome keep(const QByteArray &onTavik, const QByteArray &toWrite, const QString &sent,
                 const QDateTime &now = QDateTime::currentDateTime());

    // What the next write sends, as the index names it; "editor" until set.
    void setSource(const QString &sent) { m_source = sent; }
    QString source() const { return m_source; }
    // The gear whose names the changes kept from now on carry; none: numbers only.
    void setGear(const GearLibrary *gear) { m_gear = gear; }
    // Keeps the image before each write of `device`, as sent from source().
    void watch(DeviceTransfer &device);

signals:
    // The history could not be kept; said once a run, the write goes on.
    void cannotKeep(const QString &why);

private:
    void keepBeforeWrite(const QByteArray &onTavik, const QByteArray &toWrite);

    const QString m_folder;
    const int m_keep;
    QString m_source = QStringLiteral("editor");
    bool warned = false;
    const GearLibrary *m_gear = nullptr;
};

} // namespace bq
