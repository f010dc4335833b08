#pragma once
// A received message as the editor says it: in words, by the player's gear,
// and traced to the buttons of the open settings that send it (by the gear
// library's naming rule: channel, CC or PC, number, value; a PC through the
// global Preset Offset). Never claims more of the firmware than that.
#include "gear/gear_library.h"
#include "midi_message.h"
#include "model/model.h"

#include <QJsonObject>
#include <QString>
#include <vector>

namespace bq::midi {

// "ch 1 PC 5", "ch 1 CC 69 value 1", "ch 2 note on C4 velocity 100",
// "SysEx, 1048576 bytes"...
QString messageWords(const Message &message);
// "F0 7E 00 … F7 (1048576 bytes)", "C0 05"
QString messageHex(const Message &message);
// "Snapshot Select: Snapshot 2", or "" when the library names nothing.
QString messageGearName(const Message &message, const GearLibrary &library);

// One button command that sends the message.
struct TraceHit {
    int entry = -1;   // IA index 0 to 35; -1: a Pedrin action
    int page = 0;     // 1 to 6 (0 for a Pedrin action)
    int position = 0; // switch 1 to 6 on its page (the Pedrin action 1 to 4)
    int slot = 0;     // command 1 to 6
    QString text;     // IA 1 "PC 1", page 1 switch 1, command 2
};
std::vector<TraceHit> traceMessage(const Message &message, const Model &model);

// One line of the monitor.
struct MonitorLine {
    qint64 msecs = 0; // arrival, ms since the epoch
    Message message;
    QString hex;
    QString words;
    QString gear;                 // "" when unnamed
    std::vector<TraceHit> hits;   // empty: no button sends it (or nothing to trace)
    bool traceable = false;       // a PC or CC: the trace applies
    QString toText() const;       // the line as the window shows and copies it
    QJsonObject toJson() const;   // for `midi monitor --json`
};
MonitorLine describeMessage(const Message &message, qint64 msecs, const Model &model, const GearLibrary &library);
// Without open settings (null): named, not traced.
MonitorLine describeMessage(const Message &message, qint64 msecs, const Model *model, const GearLibrary &library);

} // namespace bq::midi
