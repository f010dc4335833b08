// libFuzzer target: any bytes as they may arrive at a MIDI input, handed to
// the parser in pieces of any size, as a port hands them over.
//
// The same messages come out whatever the pieces; each message is whole
// for its kind (a SysEx kept only in part, its length whole); no byte is
// counted twice (a status shared in running status aside); every message has words, and a trace against settings
// where every button sends something.
#include "midi/midi_describe.h"
#include "midi/midi_parser.h"
#include "model/catalogue.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace bq;
using namespace bq::midi;

namespace {

void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz: %s\n", what);
        std::abort();
    }
}

std::size_t wholeLength(const Message &m)
{
    switch (m.kind) {
    case MessageKind::ProgramChange:
    case MessageKind::ChannelAftertouch:
        return 2;
    case MessageKind::RealTime:
        return 1;
    case MessageKind::SystemCommon:
        return m.bytes[0] == 0xF2 ? 3 : (m.bytes[0] == 0xF1 || m.bytes[0] == 0xF3) ? 2 : 1;
    default:
        return 3;
    }
}

void checkMessage(const Message &m)
{
    require(!m.bytes.empty() && m.bytes[0] >= 0x80, "a message without its status");
    for (std::size_t i = 1; i < m.bytes.size(); ++i)
        require(m.bytes[i] < 0x80 || (m.kind == MessageKind::SysEx && i + 1 == m.bytes.size() && m.bytes[i] == 0xF7),
                "a status byte inside a message");
    if (m.kind == MessageKind::SysEx) {
        require(m.bytes[0] == 0xF0, "a SysEx that does not start with F0");
        require(m.bytes.size() <= kSysExKept, "a SysEx kept beyond its bound");
        require(m.bytes.size() <= m.length, "a SysEx shorter than what it kept");
        require(m.truncated || m.bytes.size() == m.length, "a SysEx kept in part without saying so");
    } else {
        require(m.bytes.size() == wholeLength(m) && m.length == m.bytes.size(), "a message of the wrong length");
        require(!m.truncated, "a short message said cut short");
    }
    require(!messageWords(m).isEmpty(), "a message without words");
    require(messageWords(m) != QStringLiteral("incomplete message"), "a parsed message called incomplete");
}

const Model &busyModel()
{
    static const Model model = [] {
        Model m;
        // Every kind of numbered command somewhere, so the trace has work.
        const int types[] = {TYPE_PC, TYPE_CCONOFF, TYPE_CCVALUE, TYPE_SCENES, TYPE_FAVORITEPRESET, TYPE_CC_PLUS};
        for (int b = 0; b < MAX4; ++b)
            for (int s = 0; s < SLOTS; ++s)
                m.ias[b].cmd[s] = Cmd{types[(b + s) % 6], (b * 7 + s * 13) % 128, (b + s) % 16 + 1};
        m.settings.var_global_preset_offset = 1;
        return m;
    }();
    return model;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses the size of the pieces.
    const std::size_t piece = data[0] % 17 + 1;
    ++data;
    --size;

    Parser whole;
    std::vector<Message> all;
    whole.feed(data, size, all);

    Parser pieces;
    std::vector<Message> split;
    for (std::size_t at = 0; at < size; at += piece)
        pieces.feed(data + at, std::min(piece, size - at), split);

    require(all.size() == split.size(), "pieces gave another number of messages");
    require(whole.strayBytes() == pieces.strayBytes(), "pieces gave other stray bytes");
    // Data bytes: a message in running status shares its status byte.
    std::size_t accounted = whole.strayBytes();
    const GearLibrary library;
    for (std::size_t i = 0; i < all.size(); ++i) {
        require(all[i].bytes == split[i].bytes && all[i].length == split[i].length && all[i].kind == split[i].kind,
                "pieces gave another message");
        checkMessage(all[i]);
        accounted += all[i].length - 1;
        const MonitorLine line = describeMessage(all[i], 0, busyModel(), library);
        require(!line.toText().isEmpty(), "a monitor line without text");
        for (const TraceHit &hit : line.hits)
            require(!hit.text.isEmpty() && hit.slot >= 1 && hit.slot <= SLOTS, "a trace without its place");
    }
    require(accounted <= size, "more data bytes in messages than arrived");
    return 0;
}
