#pragma once
// A device as CBOR: how the library file keeps it and, compressed, how the
// library keeps a device that no channel of the rig names.
#include "gear_library.h"

#include <QByteArray>
#include <QCborArray>

namespace bq {

QCborArray deviceCbor(const GearDevice &device);
GearDevice deviceFromCbor(const QCborArray &array); // CCs outside 0 to 127 are left out

QByteArray packDevice(const GearDevice &device);
GearDevice unpackDevice(const QByteArray &packed);

} // namespace bq
