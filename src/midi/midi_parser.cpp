#include "midi_parser.h"

namespace bq::midi {

namespace {

// Data bytes after each channel status, by its high nibble 8 to E.
constexpr std::size_t kChannelDataBytes[7] = {2, 2, 2, 2, 1, 1, 2};
constexpr MessageKind kChannelKinds[7] = {MessageKind::NoteOff,        MessageKind::NoteOn,
                                          MessageKind::PolyAftertouch, MessageKind::ControlChange,
                                          MessageKind::ProgramChange,  MessageKind::ChannelAftertouch,
                                          MessageKind::PitchBend};

// Data bytes after a system common status F1 to F6 (F4, F5 are undefined: none).
constexpr std::size_t kCommonDataBytes[6] = {1, 2, 1, 0, 0, 0};

Message single(MessageKind kind, std::uint8_t byte)
{
    Message m;
    m.kind = kind;
    m.bytes = {byte};
    m.length = 1;
    return m;
}

} // namespace

void Parser::reset()
{
    running_ = 0;
    pending_.clear();
    expected_ = 0;
    inSysEx_ = false;
    sysex_ = Message();
}

void Parser::feed(const std::uint8_t *data, std::size_t size, std::vector<Message> &out)
{
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        if (b >= 0xF8) { // real-time bytes may stand anywhere, even inside another message
            out.push_back(single(MessageKind::RealTime, b));
            continue;
        }
        if (b < 0x80) {
            takeData(b, out);
            continue;
        }
        if (b == 0xF7) {
            if (!inSysEx_) {
                ++stray_;
                continue;
            }
            ++sysex_.length;
            if (sysex_.bytes.size() < kSysExKept)
                sysex_.bytes.push_back(b);
            else
                sysex_.truncated = true; // kept in part
            out.push_back(std::move(sysex_));
            sysex_ = Message();
            inSysEx_ = false;
            continue;
        }
        // Any other status ends what went before: a SysEx without its end is
        // shown cut short; a channel message missing data bytes is dropped.
        endUnfinished(out);
        if (b == 0xF0) {
            inSysEx_ = true;
            sysex_ = single(MessageKind::SysEx, b);
            running_ = 0;
        } else if (b >= 0xF1) {
            running_ = 0;
            const std::size_t need = kCommonDataBytes[b - 0xF1];
            if (need == 0)
                out.push_back(single(MessageKind::SystemCommon, b));
            else
                start(b, need);
        } else {
            running_ = b;
            start(b, kChannelDataBytes[(b >> 4) - 8]);
        }
    }
}

void Parser::start(std::uint8_t status, std::size_t dataBytes)
{
    pending_.assign(1, status);
    expected_ = dataBytes + 1;
}

void Parser::endUnfinished(std::vector<Message> &out)
{
    if (inSysEx_) {
        sysex_.truncated = true;
        out.push_back(std::move(sysex_));
        sysex_ = Message();
        inSysEx_ = false;
    }
    stray_ += pending_.size(); // only an unfinished message is still pending
    pending_.clear();
    expected_ = 0;
}

void Parser::takeData(std::uint8_t b, std::vector<Message> &out)
{
    if (inSysEx_) {
        ++sysex_.length;
        if (sysex_.bytes.size() < kSysExKept)
            sysex_.bytes.push_back(b);
        else
            sysex_.truncated = true;
        return;
    }
    if (pending_.empty()) {
        if (running_ == 0) {
            ++stray_;
            return;
        }
        start(running_, kChannelDataBytes[(running_ >> 4) - 8]);
    }
    pending_.push_back(b);
    if (pending_.size() < expected_)
        return;
    Message m;
    const std::uint8_t status = pending_[0];
    m.kind = status >= 0xF0 ? MessageKind::SystemCommon : kChannelKinds[(status >> 4) - 8];
    m.bytes = pending_;
    m.length = m.bytes.size();
    out.push_back(std::move(m));
    pending_.clear();
    expected_ = 0;
}

} // namespace bq::midi
