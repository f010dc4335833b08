/*
 * Turns a device into a CBOR array and back, and wraps that in compression for keeping in memory.
 * Fields are known by position alone, so deviceCbor and deviceFromCbor must change together. Value
 * labels travel as usage text, written by usageText and read by parseUsage.
 */
#include "gear_packing.h"
#include "gear_csv.h"

#include <QCborValue>

namespace bq {

QCborArray deviceCbor(const GearDevice &d)
{
    QCborArray controls;
    for (const GearControl &c : d.controls)
        controls.append(QCborArray{c.cc, c.name, c.section, c.description, usageText(c.values)});
    return QCborArray{d.manufacturer, d.name, controls, usageText(d.programs)};
}

GearDevice deviceFromCbor(const QCborArray &a)
{
    GearDevice d;
    d.manufacturer = a.at(0).toString();
    d.name = a.at(1).toString();
    for (const QCborValue &v : a.at(2).toArray()) {
        const QCborArray c = v.toArray();
        // An entry without an integer here reads as -1 and is dropped by the range test.
        const int cc = int(c.at(0).toInteger(-1));
        if (cc < 0 || cc > 127)
            continue;
        // The array holds name before section, the struct section before name; hence 2, 1, 3.
        d.controls.push_back({c.at(2).toString(), c.at(1).toString(), c.at(3).toString(), cc,
                              parseUsage(c.at(4).toString())});
    }
    d.programs = parseUsage(a.at(3).toString());
    return d;
}

QByteArray packDevice(const GearDevice &device)
{
    // A device file's names repeat themselves ("Section 3", "Sets the ..."):
    // compressed, a device takes a fraction of its CBOR.
    return qCompress(deviceCbor(device).toCborValue().toCbor(), 9);
}

GearDevice unpackDevice(const QByteArray &packed)
{
    return deviceFromCbor(QCborValue::fromCbor(qUncompress(packed)).toArray());
}

} // namespace bq
