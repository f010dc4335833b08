#include "eeprom_content.h"

#include <QFile>

namespace bq {

namespace {

constexpr int kDataRecord = 0x00;
constexpr int kEndRecord = 0x01;
constexpr int kSegmentRecord = 0x02;
constexpr int kLinearRecord = 0x04;

// A record's bytes after the colon, checksum included; nothing when malformed.
std::optional<QByteArray> recordBytes(const QByteArray &line)
{
    const QByteArray text = line.trimmed();
    if (!text.startsWith(':') || text.size() < 11 || text.size() % 2 == 0)
        return std::nullopt;
    QByteArray bytes;
    for (int i = 1; i < text.size(); i += 2) {
        bool ok = false;
        const int value = text.mid(i, 2).toInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        bytes.append(char(value));
    }
    quint8 sum = 0;
    for (char b : bytes)
        sum = quint8(sum + quint8(b));
    if (sum != 0 || quint8(bytes[0]) + 5 != bytes.size())
        return std::nullopt;
    return bytes;
}

// The 16-bit value of an address record; 0 when it is too short.
qint64 word(const QByteArray &data)
{
    return data.size() < 2 ? 0 : qint64(quint8(data[0]) << 8 | quint8(data[1]));
}

} // namespace

std::optional<QByteArray> eepromContent(const QString &path, int size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray content(size, char(0xFF));
    qint64 base = 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const std::optional<QByteArray> record = recordBytes(line);
        if (!record)
            return std::nullopt;
        const int count = quint8(record->at(0));
        const qint64 offset = quint8(record->at(1)) << 8 | quint8(record->at(2));
        const QByteArray data = record->mid(4, count);
        switch (quint8(record->at(3))) {
        case kEndRecord:
            return content;
        case kSegmentRecord:
            base = word(data) << 4;
            break;
        case kLinearRecord:
            base = word(data) << 16;
            break;
        case kDataRecord:
            if (base + offset + count > size)
                return std::nullopt;
            content.replace(int(base + offset), count, data);
            break;
        default:
            break;
        }
    }
    return content;
}

} // namespace bq
