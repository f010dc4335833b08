#pragma once
// The bytes an Intel HEX file puts into the controller's EEPROM, for telling
// whether two files would leave the same content behind.
#include <QByteArray>
#include <QString>
#include <optional>

namespace bq {

constexpr int kEepromSize = 4096;

// Every data record placed by address into `size` bytes of 0xFF (what an
// erased cell holds, and what avrdude leaves out at the end of a read).
// Nothing when the file cannot be read or a record is malformed, has a wrong
// checksum or lies beyond `size`.
std::optional<QByteArray> eepromContent(const QString &path, int size = kEepromSize);

} // namespace bq
