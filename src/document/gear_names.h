#pragma once
// The gear library of the running editor: loaded from the user's data folder
// after the first paint, saved there after every change. A folder that cannot
// be written is said once; the names stay for this run.
#include "gear/gear_import.h"
#include "gear/gear_library.h"
#include "gear/gear_storage.h"

#include <QObject>

namespace bq {

class GearNames : public QObject {
    Q_OBJECT
public:
    explicit GearNames(QString folder = gearFolder(), QObject *parent = nullptr);
    const GearLibrary &library() const { return library_; }
    QString folder() const { return folder_; }
    void load(); // emits changed()
    GearImportReport import(const QStringList &paths); // saves, emits changed()
    void setChannelDevice(int channel, const QString &id);
    void setOwnName(int channel, GearKind kind, int number, const QString &text);
    bool exportOwnNames(const QString &path, QString *error) const;

signals:
    void changed();
    void storageProblem(const QString &message);

private:
    void save(bool devices); // false: only the channels and own names
    QString folder_;
    GearLibrary library_;
    bool problemSaid_ = false;
    bool keepOff_ = false; // the stored library is damaged: never written over
};

} // namespace bq
