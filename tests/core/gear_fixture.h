#pragma once
// Small device files in the public MIDI database's format, written for the
// tests: a header and rows built from the columns that matter here.
#include <QByteArray>
#include <QString>

namespace gearfixture {

inline const QByteArray kHeader =
    "manufacturer,device,section,parameter_name,parameter_description,cc_msb,cc_lsb,cc_min_value,cc_max_value,"
    "cc_default_value,nrpn_msb,nrpn_lsb,nrpn_min_value,nrpn_max_value,nrpn_default_value,orientation,notes,usage";

// One row of 18 fields; the fields are written as given (quote them yourself).
inline QByteArray row(const QByteArray &manufacturer, const QByteArray &device, const QByteArray &section,
                      const QByteArray &name, const QByteArray &cc, const QByteArray &usage = {},
                      const QByteArray &description = {})
{
    return manufacturer + ',' + device + ',' + section + ',' + name + ',' + description + ',' + cc
        + ",,0,127,,,,,,,0-based,," + usage;
}

// A small delay: CC 20 with labelled values, CC 80, an NRPN-only row.
inline QByteArray delayFile()
{
    return kHeader + '\n' + row("Vormann", "Echo Two", "Time", "Delay Time", "20", "0: 1/4; 1: 1/8; 2~127: Free") + '\n'
        + row("Vormann", "Echo Two", "Switches", "Freeze", "80", "0-63: Off; 64-127: On") + '\n'
        + row("Vormann", "Echo Two", "Fine", "Fine Time", "") + '\n';
}

} // namespace gearfixture
