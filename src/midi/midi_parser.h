#pragma once
// Turns bytes from outside into messages: running status, real-time bytes
// inside other messages, SysEx of any length (kept in part), stray and
// truncated bytes (dropped and counted). Never grows without bound.
#include "midi_message.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bq::midi {

class Parser {
public:
    // Appends every message completed by these bytes to `out`.
    void feed(const std::uint8_t *data, std::size_t size, std::vector<Message> &out);
    // Forgets a partial message (a port closed or reopened).
    void reset();
    std::size_t strayBytes() const { return stray_; } // data bytes with no status to belong to

private:
    void start(std::uint8_t status, std::size_t dataBytes);
    void takeData(std::uint8_t byte, std::vector<Message> &out);
    void endUnfinished(std::vector<Message> &out);

    std::uint8_t running_ = 0; // running status; 0: none
    std::vector<std::uint8_t> pending_;
    std::size_t expected_ = 0;
    bool inSysEx_ = false;
    Message sysex_;
    std::size_t stray_ = 0;
};

} // namespace bq::midi
