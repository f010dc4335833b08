/*
 * Turns Intel HEX text into an image of the EEPROM, compares that image with the bytes read from
 * the controller, and writes the differing pages back out as HEX. eepromImage marks each byte the
 * text holds as covered, and the later steps look at covered bytes only. planSend copies the image
 * into the plan, so pagesHex needs nothing but the plan. The remaining functions word the result
 * for the user and read avrdude's version, which decides whether a file with gaps may be used.
 */
#include "send_plan.h"

#include <QRegularExpression>
#include <cctype>

namespace bq {

namespace {

constexpr int kDataRecord = 0x00;
constexpr int kEndRecord = 0x01;
constexpr int kSegmentRecord = 0x02;
constexpr int kLinearRecord = 0x04;

// A record's bytes after the colon, checksum included; nothing when malformed.
std::optional<QByteArray> recordBytes(const QByteArray &line)
{
    // Trimming also removes the carriage return of a Windows line end. The shortest record is a
    // colon and five bytes of two digits each, 11 characters; whole bytes after one colon always
    // make the length odd.
    const QByteArray text = line.trimmed();
    if (!text.startsWith(':') || text.size() < 11 || text.size() % 2 == 0)
        return std::nullopt;
    // fromHex skips what is not a digit, so the digits are checked first.
    for (const char c : text.mid(1))
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    const QByteArray bytes = QByteArray::fromHex(text.mid(1));
    // The checksum is chosen so that all bytes add up to 0 modulo 256: in ":00000001FF", 01 + FF
    // is 0x100, which leaves 0.
    quint8 sum = 0;
    for (const char b : bytes)
        sum = quint8(sum + quint8(b));
    // The first byte counts the data only; the other five are the count itself, two of address,
    // the type and the checksum.
    if (sum != 0 || quint8(bytes[0]) + 5 != bytes.size())
        return std::nullopt;
    return bytes;
}

// The 16-bit value of an address record; 0 when it is too short.
qint64 word(const QByteArray &data)
{
    return data.size() < 2 ? 0 : qint64(quint8(data[0]) << 8 | quint8(data[1]));
}

// The address must fit 16 bits and the data 255 bytes, since no extended address record is
// written. Bytes 01 02 at address 0x10 add up to 0x15 with their header, so the checksum is EB and
// the line reads ":020010000102EB".
QByteArray record(int address, const QByteArray &data)
{
    QByteArray bytes;
    bytes.append(char(data.size()));
    bytes.append(char(address >> 8));
    bytes.append(char(address & 0xFF));
    bytes.append(char(kDataRecord));
    bytes.append(data);
    quint8 sum = 0;
    for (const char b : bytes)
        sum = quint8(sum + quint8(b));
    bytes.append(char(quint8(-sum)));
    return ':' + bytes.toHex().toUpper() + '\n';
}

QString counted(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

std::optional<EepromImage> eepromImage(const QByteArray &hexText, int size)
{
    EepromImage image{QByteArray(size, char(0xFF)), QByteArray(size, char(0))};
    qint64 base = 0;
    for (const QByteArray &line : hexText.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const std::optional<QByteArray> r = recordBytes(line);
        if (!r)
            return std::nullopt;
        const int count = quint8(r->at(0));
        const qint64 offset = quint8(r->at(1)) << 8 | quint8(r->at(2));
        const QByteArray data = r->mid(4, count);
        switch (quint8(r->at(3))) {
        // Whatever follows the end record is ignored. A text that stops without one is accepted as
        // well.
        case kEndRecord:
            return image;
        case kSegmentRecord:
            // Each address record replaces the base instead of adding to it. A segment value of
            // 0x1000 and a linear value of 0x0001 both give a base of 0x10000.
            base = word(data) << 4;
            break;
        case kLinearRecord:
            base = word(data) << 16;
            break;
        case kDataRecord:
            // Checked before replace, which would otherwise let the array grow past `size`. The
            // sum is 64 bits wide because a linear base can exceed an int.
            if (base + offset + count > size)
                return std::nullopt;
            image.bytes.replace(int(base + offset), count, data);
            image.covered.replace(int(base + offset), count, QByteArray(count, char(1)));
            break;
        // Other record types, such as start addresses, put no bytes into the EEPROM.
        default:
            break;
        }
    }
    return image;
}

int firstDifference(const EepromImage &image, const QByteArray &onTavik)
{
    // An address past the end of `onTavik` counts as different, even where the image holds 0xFF.
    for (int a = 0; a < image.bytes.size(); ++a)
        if (image.covered[a] && (a >= onTavik.size() || onTavik[a] != image.bytes[a]))
            return a;
    return -1;
}

SendPlan planSend(const EepromImage &image, const QByteArray &fullText, const QByteArray &onTavik)
{
    SendPlan plan{image, fullText, {}, 0, !onTavik.isEmpty()};
    for (int page = 0; page * kEepromPageSize < image.bytes.size(); ++page) {
        int differing = 0;
        // The same test as in firstDifference; keep the two alike, so that no pages are planned
        // exactly when that returns -1. Differing bytes at 6 to 9 give pages 0 and 1 and a count
        // of 4.
        for (int a = page * kEepromPageSize; a < (page + 1) * kEepromPageSize && a < image.bytes.size(); ++a)
            if (image.covered[a] && (a >= onTavik.size() || onTavik[a] != image.bytes[a]))
                ++differing;
        if (differing > 0)
            plan.pages << page;
        plan.bytes += differing;
    }
    return plan;
}

QByteArray pagesHex(const SendPlan &plan)
{
    QByteArray text;
    for (const int page : plan.pages) {
        // A page the image holds only in part goes as its covered runs;
        // avrdude fills the rest of the page from the chip.
        const int end = qMin((page + 1) * kEepromPageSize, int(plan.image.bytes.size()));
        // The loop steps itself: one address over a gap, a whole run otherwise. If page 2 (16 to
        // 23) lacks only 19 and 20, it yields two records of three bytes, at 16 and at 21.
        for (int a = page * kEepromPageSize; a < end;) {
            if (!plan.image.covered[a]) {
                ++a;
                continue;
            }
            int run = a;
            while (run < end && plan.image.covered[run])
                ++run;
            text += record(a, plan.image.bytes.mid(a, run - a));
            a = run;
        }
    }
    return text + ":00000001FF\n";
}

QString pagesChanged(int pages, int bytes)
{
    return counted(pages, "page", "pages") + QStringLiteral(" (") + counted(bytes, "byte", "bytes")
        + QStringLiteral(" changed)");
}

QString pagesWrittenAndVerified(int pages, int bytes)
{
    const QString changed =
        bytes < 0 ? QString() : QStringLiteral(" (") + counted(bytes, "byte", "bytes") + QStringLiteral(" changed)");
    return counted(pages, "page", "pages") + QStringLiteral(" written") + changed + QStringLiteral(" and verified");
}

std::optional<std::pair<int, int>> avrdudeVersion(const QString &output)
{
    // Accepts both "avrdude version 7.1" and "avrdude: Version 6.3-20171130"; what follows the
    // minor number is ignored.
    static const QRegularExpression version(QStringLiteral("avrdude(?::| version)\\s+(?:version\\s+)?v?(\\d+)\\.(\\d+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = version.match(output);
    if (!m.hasMatch())
        return std::nullopt;
    return std::make_pair(m.captured(1).toInt(), m.captured(2).toInt());
}

bool writesOnlyFileBytes(const QString &versionOutput)
{
    const auto v = avrdudeVersion(versionOutput);
    // Pairs compare by major number first, so 7.0 is refused while 7.1 and 8.0 pass.
    return v && *v >= std::make_pair(7, 1);
}

} // namespace bq
