#pragma once
// The serial ports a programmer may sit on, as this system lists them: the
// COM ports Windows names in its device map, the USB serial devices on
// Linux, the USB modems and serial adapters on macOS.
#include <QStringList>

namespace bq {

QStringList serialPorts();

} // namespace bq
