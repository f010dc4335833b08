/*
 * Builds channel messages to send and reads the channel and data bytes back out of a stored one.
 * Both public builders clamp their numbers to 0 to 127 and share one helper, which puts the status
 * first and takes the length from the bytes.
 */
#include "midi_message.h"

#include <algorithm>

namespace bq::midi {

namespace {

// Relies on the enum listing the channel kinds first, up to PitchBend.
bool isChannelKind(MessageKind kind) { return kind <= MessageKind::PitchBend; }

int clamp7(int v) { return std::clamp(v, 0, 127); }

Message channelMessage(MessageKind kind, std::uint8_t status, int channel, std::vector<std::uint8_t> data)
{
    Message m;
    m.kind = kind;
    // Channel 1 to 16 becomes a low nibble of 0 to 15: status 0xC0 on channel 3 gives 0xC2.
    m.bytes.push_back(static_cast<std::uint8_t>(status | (std::clamp(channel, 1, 16) - 1)));
    m.bytes.insert(m.bytes.end(), data.begin(), data.end());
    m.length = m.bytes.size();
    return m;
}

} // namespace

int Message::channel() const
{
    return isChannelKind(kind) && !bytes.empty() ? (bytes[0] & 0x0F) + 1 : 0;
}

int Message::data1() const
{
    return kind != MessageKind::SysEx && bytes.size() > 1 ? bytes[1] : -1;
}

int Message::data2() const
{
    return kind != MessageKind::SysEx && bytes.size() > 2 ? bytes[2] : -1;
}

bool Message::isTimingNoise() const
{
    return kind == MessageKind::RealTime && !bytes.empty() && (bytes[0] == 0xF8 || bytes[0] == 0xFE);
}

Message programChange(int channel, int program)
{
    return channelMessage(MessageKind::ProgramChange, 0xC0, channel, {static_cast<std::uint8_t>(clamp7(program))});
}

Message controlChange(int channel, int controller, int value)
{
    return channelMessage(MessageKind::ControlChange, 0xB0, channel,
                          {static_cast<std::uint8_t>(clamp7(controller)), static_cast<std::uint8_t>(clamp7(value))});
}

} // namespace bq::midi
