/*
 * Reads the whole file and lets eepromImage parse it; an unopenable file and a rejected one both
 * give nullopt.
 */
#include "eeprom_content.h"
#include "send_plan.h"

#include <QFile>

namespace bq {

std::optional<QByteArray> eepromContent(const QString &path, int size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<EepromImage> image = eepromImage(file.readAll(), size);
    if (!image)
        return std::nullopt;
    return image->bytes;
}

} // namespace bq
