#pragma once
// One MIDI message as it arrived or is to be sent. Plain bytes and what they
// are; no MIDI system behind it.
#include <cstdint>
#include <vector>

namespace bq::midi {

enum class MessageKind {
    NoteOff,
    NoteOn,
    PolyAftertouch,
    ControlChange,
    ProgramChange,
    ChannelAftertouch,
    PitchBend,
    SysEx,        // F0 ... F7; `bytes` holds at most kSysExKept of it, `length` the whole
    SystemCommon, // F1, F2, F3, F6
    RealTime,     // F8 to FF
};

// The most of a SysEx message kept for showing; its length is always whole.
constexpr std::size_t kSysExKept = 32;

struct Message {
    MessageKind kind = MessageKind::RealTime;
    std::vector<std::uint8_t> bytes; // status first; complete except for a long SysEx
    std::size_t length = 0;          // bytes of the whole message (a SysEx's whole length; a message in
                                     // running status counts the status it shares)
    bool truncated = false;          // SysEx cut short by another status byte, or kept in part
    int channel() const;             // 1 to 16 for channel messages, 0 otherwise
    int data1() const;               // -1 when absent
    int data2() const;               // -1 when absent
    // Clock (F8) and active sensing (FE): left out of the monitor unless asked.
    bool isTimingNoise() const;
};

// What the "try a message" part sends. Channel 1 to 16, numbers 0 to 127.
Message programChange(int channel, int program);
Message controlChange(int channel, int controller, int value);

} // namespace bq::midi
