/*
 * Turns a received MIDI message into the text and data of one monitor line. describeMessage drives
 * the work: it fills in hex, words and gear name and, for a program or control change with
 * settings at hand, the button commands that would send it. toText and toJson format that finished
 * line and need neither the model nor the library. Words, gear names and traces depend on data
 * bytes being there, so isWhole is tested before them. Apart from a per-thread cache of the clock
 * text, no state is kept between calls.
 */
#include "midi_describe.h"
#include "formats/settings_words.h"
#include "gear/command_gear_words.h"
#include "model/catalogue.h"

#include <QDateTime>
#include <QJsonArray>
#include <QStringList>

namespace bq::midi {

namespace {

const char *const kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// Note 60 is middle C, "C4".
QString noteName(int note)
{
    // Octaves start at -1, so note 0 is C-1. Note 127 gives 127 % 12 = 7 and 127 / 12 - 1 = 9,
    // which is G9.
    return QString::fromLatin1(kNoteNames[note % 12]) + QString::number(note / 12 - 1);
}

struct StatusWords {
    std::uint8_t status;
    const char *words;
};

// Messages without numbers of their own, by their status byte.
const StatusWords kSystemWords[] = {
    {0xF4, "undefined F4"}, {0xF5, "undefined F5"}, {0xF6, "tune request"},   {0xF8, "clock"},
    {0xF9, "undefined F9"}, {0xFA, "start"},        {0xFB, "continue"},       {0xFC, "stop"},
    {0xFD, "undefined FD"}, {0xFE, "active sensing"}, {0xFF, "system reset"},
};

QString systemWords(const Message &m)
{
    const std::uint8_t status = m.bytes.empty() ? 0 : m.bytes[0];
    switch (status) {
    case 0xF1:
        return QStringLiteral("time code quarter frame %1").arg(m.data1());
    case 0xF2:
        // The first data byte holds the low seven bits: 16 and 2 make 16 + 2 * 128 = 272.
        return QStringLiteral("song position %1").arg(m.data1() | (m.data2() << 7));
    case 0xF3:
        return QStringLiteral("song select %1").arg(m.data1());
    default:
        break;
    }
    for (const StatusWords &w : kSystemWords)
        if (w.status == status)
            return QLatin1String(w.words);
    return QStringLiteral("status %1").arg(status, 2, 16, QLatin1Char('0')).toUpper();
}

QString channelWords(const Message &m)
{
    const QString ch = QStringLiteral("ch %1 ").arg(m.channel());
    switch (m.kind) {
    case MessageKind::NoteOff:
        return ch + QStringLiteral("note off %1 velocity %2").arg(noteName(m.data1())).arg(m.data2());
    case MessageKind::NoteOn:
        return ch + QStringLiteral("note on %1 velocity %2").arg(noteName(m.data1())).arg(m.data2());
    case MessageKind::PolyAftertouch:
        return ch + QStringLiteral("aftertouch %1 pressure %2").arg(noteName(m.data1())).arg(m.data2());
    case MessageKind::ControlChange:
        return ch + QStringLiteral("CC %1 value %2").arg(m.data1()).arg(m.data2());
    case MessageKind::ProgramChange:
        return ch + QStringLiteral("PC %1").arg(m.data1());
    case MessageKind::ChannelAftertouch:
        return ch + QStringLiteral("aftertouch pressure %1").arg(m.data1());
    // A kind without a case above is worded as pitch bend, so a new channel kind needs a case of
    // its own.
    default: { // pitch bend, centred on 0
        // Fourteen bits, the low seven first, with 8192 as the rest position: data bytes 0 and 80
        // make 10240, shown as +2048. A negative number brings its own sign.
        const int bend = (m.data1() | (m.data2() << 7)) - 8192;
        return ch + QStringLiteral("pitch bend %1%2").arg(bend > 0 ? QStringLiteral("+") : QString()).arg(bend);
    }
    }
}

// The status byte counts too, so a program change needs two bytes and a control change three.
bool isWhole(const Message &m)
{
    // A message built by hand may lack its data bytes; it has no words then.
    switch (m.kind) {
    case MessageKind::ProgramChange:
    case MessageKind::ChannelAftertouch:
        return m.bytes.size() >= 2;
    case MessageKind::SysEx:
    case MessageKind::SystemCommon:
    case MessageKind::RealTime:
        return !m.bytes.empty();
    default:
        return m.bytes.size() >= 3;
    }
}

// The number the Tavik puts on the wire for a PC the button shows: one less
// with the Global tab's Preset Offset (-1) on.
int wireNumber(const GearTarget &target, const Settings &settings)
{
    // A button showing PC 5 is matched against 4 on the wire. CC numbers are not shifted.
    if (target.kind == GearKind::PC && settings.var_global_preset_offset)
        return target.number - 1;
    return target.number;
}

// A target that is not named matches nothing. A negative target value stands for no fixed value,
// so such a CC command matches whatever value arrives, while one fixed at 127 matches only 127.
bool sends(const GearTarget &target, const Settings &settings, const Message &m)
{
    if (!target.named || target.channel != m.channel() || wireNumber(target, settings) != m.data1())
        return false;
    if (target.kind == GearKind::PC)
        return m.kind == MessageKind::ProgramChange;
    // A CC command with a fixed value traces only that value; the others
    // send values the firmware chooses.
    return m.kind == MessageKind::ControlChange && (target.value < 0 || target.value == m.data2());
}

QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// "10:20:30.456" in local time. The local time of each second is worked out
// once: asking the time zone for every message of a flood costs more than
// the rest of its description.
QString clockText(qint64 msecs)
{
    // Each thread has its own cache, so no lock is needed.
    thread_local qint64 cachedSecond = -1;
    thread_local QString cachedText;
    // Rounds down before the epoch as well, where plain division would round towards zero and
    // leave negative milliseconds: -1500 becomes second -2 and 500 ms.
    const qint64 second = msecs >= 0 ? msecs / 1000 : (msecs - 999) / 1000;
    if (second != cachedSecond) {
        cachedSecond = second;
        cachedText = QDateTime::fromMSecsSinceEpoch(second * 1000).toString(QStringLiteral("HH:mm:ss"));
    }
    return cachedText + QStringLiteral(".%1").arg(msecs - second * 1000, 3, 10, QLatin1Char('0'));
}

} // namespace

QString messageWords(const Message &message)
{
    if (!isWhole(message))
        return QStringLiteral("incomplete message");
    switch (message.kind) {
    case MessageKind::SysEx:
        // The length is that of the whole message, of which fewer bytes may be held. "cut short"
        // is added only when the two agree; otherwise messageHex marks the gap.
        return QStringLiteral("SysEx, %1 bytes%2")
            .arg(message.length)
            .arg(message.truncated && message.bytes.size() == message.length ? QStringLiteral(", cut short")
                                                                                : QString());
    case MessageKind::SystemCommon:
    case MessageKind::RealTime:
        return systemWords(message);
    default:
        return channelWords(message);
    }
}

QString messageHex(const Message &message)
{
    QStringList bytes;
    for (std::uint8_t b : message.bytes)
        bytes << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    QString text = bytes.join(QLatin1Char(' '));
    // The number in brackets is the full length, not the count of bytes left out.
    if (message.length > message.bytes.size())
        text += QStringLiteral(" \u2026 (%1 bytes)").arg(message.length);
    return text;
}

// Looks up the number as received, without the Preset Offset that wireNumber applies. Only a
// control change gets a value label as well.
QString messageGearName(const Message &message, const GearLibrary &library)
{
    if (!isWhole(message))
        return {};
    GearWords words;
    if (message.kind == MessageKind::ProgramChange) {
        words.control = library.controlName(message.channel(), GearKind::PC, message.data1());
    } else if (message.kind == MessageKind::ControlChange) {
        words.control = library.controlName(message.channel(), GearKind::CC, message.data1());
        words.value = library.valueLabel(message.channel(), message.data1(), message.data2());
    }
    return words.toString();
}

// Tries every slot of every button, so one message can give several hits, even from one button.
// Hits come in button order, then slot order, with the Pedrin actions last.
std::vector<TraceHit> traceMessage(const Message &message, const Model &model)
{
    std::vector<TraceHit> hits;
    if ((message.kind != MessageKind::ProgramChange && message.kind != MessageKind::ControlChange)
        || !isWhole(message))
        return hits;
    const Settings &settings = model.settings;
    for (int entry = 0; entry < MAX2; ++entry) {
        const IA &ia = model.ias[entry];
        for (int slot = 0; slot < SLOTS; ++slot) {
            if (!sends(commandGearTarget(ia.cmd[slot], settings), settings, message))
                continue;
            TraceHit hit;
            hit.entry = entry;
            // A page has six switches: entry 13 is on page 13 / 6 + 1 = 3, at switch 13 % 6 + 1 =
            // 2.
            hit.page = entry / 6 + 1;
            hit.position = entry % 6 + 1;
            hit.slot = slot + 1;
            hit.text = QStringLiteral("IA %1 %2, page %3 switch %4, command %5")
                           .arg(iaNumber(entry))
                           .arg(quoted(ia.name))
                           .arg(hit.page)
                           .arg(hit.position)
                           .arg(hit.slot);
            hits.push_back(hit);
        }
    }
    // The Pedrin actions send their first command, when the input is not a pedal.
    if (inputIsPedal(model))
        return hits;
    for (int k = 0; k < PEDRIN_ACTIONS; ++k) {
        const IA &ia = model.ias[MAX2 + k];
        if (!sends(commandGearTarget(ia.cmd[0], settings, true), settings, message))
            continue;
        // entry stays -1, which is how toJson tells an action from a button.
        TraceHit hit;
        hit.position = k + 1;
        hit.slot = 1;
        hit.text = QStringLiteral("Pedrin %1 %2").arg(QLatin1String(kPedrinActionNames[k]), quoted(ia.name));
        hits.push_back(hit);
    }
    return hits;
}

QString MonitorLine::toText() const
{
    QString text = clockText(msecs) + QStringLiteral("  ")
        + hex + QStringLiteral("  ") + words;
    if (!gear.isEmpty())
        text += QStringLiteral(" \u2014 ") + gear;
    // Without a trace, an empty list says nothing about the buttons, so the line must not claim
    // that none sends it.
    if (traceable) {
        if (hits.empty()) {
            text += QStringLiteral("  (no button sends it)");
        } else {
            QStringList places;
            for (const TraceHit &hit : hits)
                places << hit.text;
            text += QStringLiteral("  \u2190 ") + places.join(QStringLiteral("; "));
        }
    }
    return text;
}

QJsonObject MonitorLine::toJson() const
{
    QJsonObject o;
    // Unlike the clock in toText, this carries the date too.
    o.insert(QStringLiteral("time"), QDateTime::fromMSecsSinceEpoch(msecs).toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("hex"), hex);
    o.insert(QStringLiteral("length"), static_cast<qint64>(message.length));
    o.insert(QStringLiteral("words"), words);
    if (!gear.isEmpty())
        o.insert(QStringLiteral("gear"), gear);
    // A missing "sentBy" means no trace was made; an empty array means the trace found no button.
    if (traceable) {
        QJsonArray sentBy;
        for (const TraceHit &hit : hits) {
            QJsonObject h;
            if (hit.entry >= 0) {
                h.insert(QStringLiteral("ia"), hit.entry + 1);
                h.insert(QStringLiteral("page"), hit.page);
                h.insert(QStringLiteral("switch"), hit.position);
            } else {
                h.insert(QStringLiteral("pedrin"), hit.position);
            }
            h.insert(QStringLiteral("command"), hit.slot);
            h.insert(QStringLiteral("text"), hit.text);
            sentBy.append(h);
        }
        o.insert(QStringLiteral("sentBy"), sentBy);
    }
    return o;
}

// The isWhole test repeats the one in traceMessage because traceable must stay false for an
// incomplete message; otherwise toText would report that no button sends it.
MonitorLine describeMessage(const Message &message, qint64 msecs, const Model *model, const GearLibrary &library)
{
    MonitorLine line;
    line.msecs = msecs;
    line.message = message;
    line.hex = messageHex(message);
    line.words = messageWords(message);
    line.gear = messageGearName(message, library);
    if (model && isWhole(message)
        && (message.kind == MessageKind::ProgramChange || message.kind == MessageKind::ControlChange)) {
        line.traceable = true;
        line.hits = traceMessage(message, *model);
    }
    return line;
}

// The model is only read during the call; the returned line keeps no pointer to it.
MonitorLine describeMessage(const Message &message, qint64 msecs, const Model &model, const GearLibrary &library)
{
    return describeMessage(message, msecs, &model, library);
}

} // namespace bq::midi
