// Little-endian fields, as both icon containers store them.
#pragma once

#include <QByteArray>

namespace bq::art {

inline void put16(QByteArray &out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

inline void put32(QByteArray &out, quint32 v)
{
    put16(out, int(v & 0xFFFF));
    put16(out, int(v >> 16));
}

} // namespace bq::art
