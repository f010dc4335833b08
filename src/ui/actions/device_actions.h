#pragma once
// Control-bar handlers that move the image between the editor and the
// controller, and the device reads that other features build on.
#include "actions/tavik_reader.h"
#include "gear/gear_library.h"
#include "mapping/settings_map.h"
#include "model/model.h"
#include "transfer/device_transfer.h"

#include <QObject>
#include <optional>

class QWidget;

namespace bq {

class DeviceTransfer;
class Document;
class UnsavedGuard;

class DeviceActions : public QObject, public TavikReader {
    Q_OBJECT
public:
    DeviceActions(Document &document, UnsavedGuard &guard, QWidget &window);

    void press_load_from_device();
    void press_save_to_device();
    void press_update_firmware();
    void test_connection();
    // The Programmer dialog: the choice is remembered and used from then on.
    void choose_programmer();

    bool readTavikCopy(HexImage &image, Model &model) override;
    // Sends the settings file `path` the way "send to Tavik" sends (review
    // against a fresh read, what differs, every byte checked); the editor's
    // settings stay as they are.
    void putBack(const QString &path);

    // The library whose names the review before a send shows; none: numbers only.
    void setGear(const GearLibrary *library) { gear = library; }

    // The transfer the handlers use; made on first use unless given.
    DeviceTransfer &device();
    void useDevice(DeviceTransfer *transfer)
    {
        m_device = transfer;
        emit deviceChosen(*transfer);
    }

signals:
    // The transfer the handlers use from now on.
    void deviceChosen(DeviceTransfer &transfer);

private:
    void sendReadFirst(DeviceTransfer &d);

    Document &document;
    Model &model;
    HexImage &image;
    UnsavedGuard &guard;
    QWidget &window;
    DeviceTransfer *m_device = nullptr;
    const GearLibrary *gear = nullptr;
};

} // namespace bq
