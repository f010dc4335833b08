// Stand-in for a Tavik controller on a serial line, so avrdude can run end to
// end in tests without hardware. It answers the STK500v1 serial protocol
// (avrdude's "arduino" programmer) as an ATmega1284P on a pseudo-terminal;
// the chip itself is avr_chip.h's, shared with the simulated USBasp.
#include "avr_chip.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using avrsim::Bytes;
using avrsim::Clock;
using avrsim::kEepromSize;

// Protocol bytes (AVR061).
constexpr uint8_t kEop = 0x20;
// A reply opens with kInSync and closes with kOk or kFailed. An unknown opcode gets kInSync and
// kUnknown, and a frame without its kEop gets kNoSync alone.
constexpr uint8_t kInSync = 0x14;
constexpr uint8_t kOk = 0x10;
constexpr uint8_t kFailed = 0x11;
constexpr uint8_t kUnknown = 0x12;
constexpr uint8_t kNoSync = 0x15;

// A half-received command older than this is a leftover of an avrdude run
// that was killed mid-way; dropping it lets the next run sync cleanly.
constexpr auto kStaleCommand = std::chrono::milliseconds(500);
constexpr auto kSlowPageDelay = std::chrono::milliseconds(5);
constexpr auto kSlowOtherDelay = std::chrono::milliseconds(2);
// In corrupt mode the EEPROM cell at this address keeps a flipped low bit,
// so avrdude's verification finds a difference there.
constexpr size_t kCorruptAddress = 0x0123;

// The handler does nothing but set this. serve and sendAll test it in their loops, so the shutdown
// work runs in main and not inside a signal handler.
volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) { g_stop = 1; }

enum class Mode { Normal, Slow, Stall, Refuse, Corrupt };

struct Options {
    std::string link;
    std::string eepromFile;
    std::string flashOut;
    Mode mode = Mode::Normal;
    long stallAfter = 10;
    std::array<uint8_t, 3> signature{0x1E, 0x97, 0x05};
    bool eesave = false;
    bool eraseOnFlash = false;
    bool stallAfterFlash = false;
    bool usbaspTiming = false;
    std::string writtenFile;
    // After this many avrdude runs (programming sessions) have ended, the
    // byte at changeAddress becomes changeValue: an edit on the controller
    // itself between two runs. 0: never.
    long changeAfterRuns = 0;
    size_t changeAddress = 0;
    uint8_t changeValue = 0;
};

const char *kUsage =
    "usage: stk500_sim --link PATH [--eeprom FILE] [--flash-out FILE]\n"
    "                  [--mode normal|slow|stall|refuse|corrupt]\n"
    "                  [--stall-after N]\n"
    "                  [--signature HEX6] [--eesave] [--erase-on-flash]\n"
    "                  [--stall-after-flash] [--usbasp-timing]\n"
    "                  [--written FILE] [--change-after-run N:ADDR:VALUE]\n"
    "\n"
    "Serves the STK500v1 protocol as an ATmega1284P (4096-byte EEPROM, 128 KiB\n"
    "flash) on a pseudo-terminal; PATH becomes a symlink to its slave side, for\n"
    "avrdude -c arduino -P PATH. Prints \"ready\" once it listens and runs until\n"
    "SIGTERM or SIGINT, then removes PATH.\n"
    "\n"
    "  --eeprom FILE     EEPROM content, loaded at start (missing file: all 0xFF)\n"
    "                    and rewritten after every EEPROM change. Raw binary, or\n"
    "                    Intel HEX (read and written) if FILE ends in .hex.\n"
    "  --flash-out FILE  flash written here as raw binary, trailing 0xFF trimmed,\n"
    "                    when avrdude leaves programming mode.\n"
    "  --mode slow       replies delayed (5 ms per page command).\n"
    "  --mode stall      after --stall-after page commands (default 10), the\n"
    "                    next page command and all after it go unanswered until\n"
    "                    restarted; --stall-after 0 answers nothing at all, as a\n"
    "                    port with no programmer on it.\n"
    "  --mode refuse     syncs, but every command that needs the chip fails\n"
    "                    (as with no target attached).\n"
    "  --mode corrupt    EEPROM writes land with the low bit of the byte at\n"
    "                    0x0123 flipped, so verification fails there.\n"
    "  --signature HEX6  device signature to report, e.g. 1E9705.\n"
    "  --eesave          chip erase keeps the EEPROM (default: erased to 0xFF).\n"
    "  --erase-on-flash  every flash page write also erases the EEPROM, even\n"
    "                    without a chip erase (avrdude -D) and with --eesave.\n"
    "  --stall-after-flash  once a run that wrote flash has ended, never answer\n"
    "                    again (the next avrdude run finds no controller).\n"
    "  --usbasp-timing   EEPROM writes take as long as on a stock USBasp, 9.6 ms\n"
    "                    per byte; reads stay fast.\n"
    "  --written FILE    the number of EEPROM bytes written since the start, as\n"
    "                    decimal text, rewritten after every EEPROM write.\n"
    "  --change-after-run N:ADDR:VALUE  once N avrdude runs have ended, the\n"
    "                    EEPROM byte at ADDR becomes VALUE (both hex), as if the\n"
    "                    controller had been edited on its own.\n";

// Being noreturn lets functions such as loadChip end in a call to it without returning a value.
[[noreturn]] void die(const std::string &msg)
{
    std::fprintf(stderr, "stk500_sim: %s\n", msg.c_str());
    std::exit(2);
}

std::optional<Mode> parseMode(const std::string &s)
{
    static const std::map<std::string, Mode> modes{
        {"normal", Mode::Normal}, {"slow", Mode::Slow},
        {"stall", Mode::Stall},   {"refuse", Mode::Refuse}, {"corrupt", Mode::Corrupt}};
    auto it = modes.find(s);
    if (it == modes.end())
        return std::nullopt;
    return it->second;
}

// N:ADDR:VALUE, ADDR and VALUE in hex.
bool parseChange(const std::string &s, Options &o)
{
    unsigned long runs = 0, address = 0, value = 0;
    // Catches anything after the value: "3:10:FF" converts three items and passes, while
    // "3:10:FFx" converts four and is refused.
    char tail = 0;
    // The address is checked here because runEnded later uses it as an index into the EEPROM
    // without wrapping it.
    if (std::sscanf(s.c_str(), "%lu:%lx:%lx%c", &runs, &address, &value, &tail) != 3 || runs == 0
        || address >= kEepromSize || value > 0xFF)
        return false;
    o.changeAfterRuns = static_cast<long>(runs);
    o.changeAddress = address;
    o.changeValue = static_cast<uint8_t>(value);
    return true;
}

std::optional<std::array<uint8_t, 3>> parseSignature(const std::string &s)
{
    // All six characters are checked first, as stoul alone would accept a pair such as "1G" by
    // stopping at the G.
    if (s.size() != 6 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    std::array<uint8_t, 3> sig{};
    for (size_t i = 0; i < 3; ++i)
        sig[i] = static_cast<uint8_t>(std::stoul(s.substr(2 * i, 2), nullptr, 16));
    return sig;
}

Options parseArgs(int argc, char **argv)
{
    Options o;
    // Takes the index by reference and moves it onto the value, so the loop's own step then goes
    // on to the next option.
    auto value = [&](int &i) -> std::string {
        if (i + 1 >= argc)
            die(std::string("missing value for ") + argv[i]);
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (a == "--link") {
            o.link = value(i);
        } else if (a == "--eeprom") {
            o.eepromFile = value(i);
        } else if (a == "--flash-out") {
            o.flashOut = value(i);
        } else if (a == "--mode") {
            auto m = parseMode(value(i));
            if (!m)
                die("bad --mode");
            o.mode = *m;
        } else if (a == "--stall-after") {
            const std::string v = value(i);
            char *end = nullptr;
            o.stallAfter = std::strtol(v.c_str(), &end, 10);
            // A non-zero *end means characters were left after the number, as in "10x". An empty
            // string leaves none, so it needs its own test.
            if (v.empty() || *end || o.stallAfter < 0)
                die("bad --stall-after");
        } else if (a == "--signature") {
            auto sig = parseSignature(value(i));
            if (!sig)
                die("bad --signature, want 6 hex digits");
            o.signature = *sig;
        } else if (a == "--eesave") {
            o.eesave = true;
        } else if (a == "--erase-on-flash") {
            o.eraseOnFlash = true;
        } else if (a == "--stall-after-flash") {
            o.stallAfterFlash = true;
        } else if (a == "--usbasp-timing") {
            o.usbaspTiming = true;
        } else if (a == "--written") {
            o.writtenFile = value(i);
        } else if (a == "--change-after-run") {
            if (!parseChange(value(i), o))
                die("bad --change-after-run, want N:ADDR:VALUE");
        } else {
            die("unknown argument " + a + "\n" + kUsage);
        }
    }
    // Tested after the loop, so the options may come in any order and --help works without a link.
    if (o.link.empty())
        die(std::string("--link is required\n") + kUsage);
    return o;
}

// ---- the simulated chip, with the programming session around it -----------

struct Device {
    // Held by reference, so the options must outlive the device, as they do in main.
    const Options &opt;
    avrsim::Chip chip;
    // Page commands read this and leave it as it is, so the host has to load an address again
    // before the next page.
    uint32_t address = 0;      // as last loaded (word address)
    // The chip keeps its own copy for ISP instructions; this one serves the page commands.
    // universal() updates both.
    uint8_t extAddress = 0;    // ISP "load extended address"
    std::map<uint8_t, uint8_t> params;
    // The flash in memory is ahead of its file. saveFlash clears this.
    bool flashDirty = false;
    // Separate from flashDirty, which an idle moment clears by saving in mid-session; this one
    // still tells cmdLeaveProgmode that flash was written.
    bool flashWrittenInSession = false;
    bool flashDone = false; // a programming session that wrote flash has ended
    long pageCommands = 0;
    bool stalled = false; // a stall began: nothing is answered any more
    long runsEnded = 0;

    explicit Device(const Options &o) : opt(o), chip(loadChip(o))
    {
        chip.signature = o.signature;
        // A programmed fuse bit reads 0, so the high fuse goes from 0x99 to 0x91 and
        // Chip::eesave() becomes true.
        if (o.eesave)
            chip.fuses[1] &= static_cast<uint8_t>(~0x08); // EESAVE programmed
        if (o.mode == Mode::Corrupt)
            chip.corruptAddress = static_cast<long>(kCorruptAddress);
        if (o.usbaspTiming)
            chip.eepromWriteTime = avrsim::kEepromByteWrite;
    }

    // Static because it runs in the constructor's initializer list, before the other members
    // exist. It turns a bad image file into an error message and exit.
    static avrsim::Chip loadChip(const Options &o)
    {
        try {
            // The counts start at 0 on every start, and the empty last name means no page count is
            // written. An existing flash file is loaded as the starting flash.
            return avrsim::Chip({o.eepromFile, o.flashOut, o.writtenFile, ""}, false);
        } catch (const std::exception &e) {
            die(e.what());
        }
    }

    // avrdude leaves programming mode as its run ends.
    void runEnded()
    {
        ++runsEnded;
        // Tested for equality, so the edit is made once, not again after later runs. It bypasses
        // storeEeprom, so it doesn't add to the count of bytes written.
        if (opt.changeAfterRuns > 0 && runsEnded == opt.changeAfterRuns) {
            chip.eeprom[opt.changeAddress] = opt.changeValue;
            chip.saveEeprom();
        }
    }

    void saveFlash()
    {
        flashDirty = false;
        chip.saveFlash();
    }

    void flashWritten()
    {
        flashDirty = true;
        flashWrittenInSession = true;
        if (opt.eraseOnFlash)
            chip.eraseEeprom();
    }

    // Word address 0x4000 gives byte 0x8000, and an extended address of 1 adds 0x20000. The result
    // can lie past the end of the memory, so the users of this wrap it.
    uint32_t byteAddress() const
    {
        // Flash is word addressed; avrdude also sends EEPROM page addresses
        // as words (its 8-byte pages arrive at 0, 4, 8, ...).
        return (static_cast<uint32_t>(extAddress) << 17) | (address << 1);
    }
};

struct Reply {
    bool ok = true;
    Bytes body;
};

Reply okReply(Bytes body = {}) { return {true, std::move(body)}; }
Reply failReply() { return {false, {}}; }

// Other memory types give nullptr, which the page commands answer with a failure.
Bytes *memoryFor(Device &d, uint8_t memtype)
{
    if (memtype == 'F')
        return &d.chip.flash;
    if (memtype == 'E')
        return &d.chip.eeprom;
    return nullptr;
}

// ---- ISP instructions tunnelled through the "universal" command -------------

uint8_t universal(Device &d, const uint8_t *c)
{
    // The instruction still goes on to the chip afterwards, so its own extended address stays in
    // step with this one.
    if (c[0] == 0x4D)
        d.extAddress = c[2];
    // The first three bytes are only what the chip shifts out while it receives the instruction;
    // the result is in the fourth.
    return d.chip.isp(c)[3];
}

// ---- STK500v1 commands --------------------------------------------------

uint8_t parameter(const Device &d, uint8_t p)
{
    static const std::map<uint8_t, uint8_t> defaults{
        {0x80, 0x02},  // hardware version
        {0x81, 0x04},  // firmware major
        {0x82, 0x04},  // firmware minor
        {0x84, 50},    // target voltage, 5.0 V
        {0x85, 50},    // adjustable voltage
        {0x86, 0x00},  // oscillator prescaler
        {0x87, 0x01},  // oscillator match
        {0x89, 0x01},  // SCK duration
        {0x98, 0x00},  // top card
    };
    // A value the host has set wins over the default, and a parameter found in neither place reads
    // as 0x00.
    auto set = d.params.find(p);
    if (set != d.params.end())
        return set->second;
    auto def = defaults.find(p);
    return def == defaults.end() ? 0x00 : def->second;
}

Reply cmdGetParameter(Device &d, const Bytes &c) { return okReply({parameter(d, c[1])}); }

Reply cmdSetParameter(Device &d, const Bytes &c)
{
    d.params[c[1]] = c[2];
    return okReply();
}

// Serves commands whose content has no effect here but which the host expects to be acknowledged.
Reply cmdNothing(Device &, const Bytes &) { return okReply(); }

Reply cmdLeaveProgmode(Device &d, const Bytes &)
{
    if (d.flashDirty)
        d.saveFlash();
    // Once set it stays set. With --stall-after-flash the reply to this command still goes out,
    // because Session tests for a stall as the next byte arrives.
    d.flashDone = d.flashDone || d.flashWrittenInSession;
    d.runEnded();
    return okReply();
}

Reply cmdChipErase(Device &d, const Bytes &)
{
    d.chip.chipErase();
    return okReply();
}

Reply cmdLoadAddress(Device &d, const Bytes &c)
{
    // The low byte comes first here, unlike the lengths in the page commands: 80 00 is word
    // address 0x0080.
    d.address = static_cast<uint32_t>(c[1] | c[2] << 8);
    return okReply();
}

Reply cmdUniversal(Device &d, const Bytes &c) { return okReply({universal(d, c.data() + 1)}); }

Reply cmdProgPage(Device &d, const Bytes &c)
{
    // The high byte comes first, so 01 00 is 256 bytes. The memory type follows in c[3] and the
    // data from c[4] on; Session has already collected that many bytes, so the loops below stay
    // within the frame.
    const size_t len = static_cast<size_t>(c[1] << 8 | c[2]);
    Bytes *mem = memoryFor(d, c[3]);
    if (!mem)
        return failReply();
    const uint32_t start = d.byteAddress();
    // EEPROM bytes go through the chip so that they are counted, timed and, in corrupt mode,
    // altered. Flash bytes go straight into the array.
    if (c[3] == 'E') {
        for (size_t i = 0; i < len; ++i)
            d.chip.storeEeprom(start + i, c[4 + i]);
        return okReply();
    }
    for (size_t i = 0; i < len; ++i)
        (*mem)[(start + i) % mem->size()] = c[4 + i];
    // Only marks the flash as changed. The file is written when programming mode is left, when the
    // line falls idle or at exit, and not for every page.
    d.flashWritten();
    return okReply();
}

Reply cmdReadPage(Device &d, const Bytes &c)
{
    const size_t len = static_cast<size_t>(c[1] << 8 | c[2]);
    const Bytes *mem = memoryFor(d, c[3]);
    if (!mem)
        return failReply();
    const uint32_t start = d.byteAddress();
    Bytes out(len);
    for (size_t i = 0; i < len; ++i)
        out[i] = (*mem)[(start + i) % mem->size()];
    return okReply(std::move(out));
}

Reply cmdSignOn(Device &, const Bytes &)
{
    const std::string name = "AVR STK";
    return okReply(Bytes(name.begin(), name.end()));
}

Reply cmdReadSign(Device &d, const Bytes &)
{
    return okReply(Bytes(d.chip.signature.begin(), d.chip.signature.end()));
}

// Bytes after the opcode that depend on what has arrived so far.
using ExtraFn = size_t (*)(const Bytes &);
size_t noExtra(const Bytes &) { return 0; }
// Reads c[1] and c[2], so it may be called only once the fixed arguments have arrived;
// Session::needed sees to that.
size_t progPageData(const Bytes &c) { return static_cast<size_t>(c[1] << 8 | c[2]); }
// The first byte counts itself plus the parameters that follow it.
size_t deviceExtData(const Bytes &c) { return c[1] > 0 ? c[1] - 1u : 0u; }

// The handlers index the frame without checking its size, relying on these counts. For a new
// command, fixedArgs must also cover the bytes that its extra function reads.
struct Command {
    uint8_t opcode;
    size_t fixedArgs;  // after the opcode, before any variable part
    ExtraFn extra;
    Reply (*run)(Device &, const Bytes &);
    bool pageCommand;
    bool needsTarget;  // fails in refuse mode: the programmer answers, the chip does not
};

const Command kCommands[] = {
    {0x30, 0, noExtra, cmdNothing, false, false},        // get sync
    {0x31, 0, noExtra, cmdSignOn, false, false},
    {0x40, 2, noExtra, cmdSetParameter, false, false},
    {0x41, 1, noExtra, cmdGetParameter, false, false},
    {0x42, 20, noExtra, cmdNothing, false, false},       // set device
    {0x45, 1, deviceExtData, cmdNothing, false, false},  // set device, extended
    {0x50, 0, noExtra, cmdNothing, false, true},         // enter programming mode
    {0x51, 0, noExtra, cmdLeaveProgmode, false, false},
    {0x52, 0, noExtra, cmdChipErase, false, true},
    {0x55, 2, noExtra, cmdLoadAddress, false, false},
    {0x56, 4, noExtra, cmdUniversal, false, true},
    {0x64, 3, progPageData, cmdProgPage, true, true},
    {0x74, 3, noExtra, cmdReadPage, true, true},
    {0x75, 0, noExtra, cmdReadSign, false, true},
};

const Command *findCommand(uint8_t opcode)
{
    for (const Command &c : kCommands)
        if (c.opcode == opcode)
            return &c;
    return nullptr;
}

// ---- byte stream to commands --------------------------------------------

class Session {
public:
    // The session holds only a partly received frame and the time of its last byte; what must last
    // from one command to the next is in the Device.
    explicit Session(Device &d) : dev_(d) {}

    // Returns what to send back (possibly nothing).
    Bytes feed(uint8_t byte)
    {
        // Renewed by every byte, so dropStale measures the silence since the last one and not the
        // age of the command.
        lastByte_ = Clock::now();
        if (stalled())
            return {};
        buf_.push_back(byte);
        const Command *cmd = findCommand(buf_[0]);
        // An unknown opcode is taken to have no arguments, so it is answered as soon as one more
        // byte arrives.
        const size_t need = cmd ? needed(*cmd) : 1;
        // The extra byte is the kEop. Get sync is complete at two bytes, and a page write of 256
        // bytes at 1 + 3 + 256 + 1 = 261.
        if (need == 0 || buf_.size() < need + 1)
            return {};
        Bytes frame;
        // Empties the buffer before any of the returns below, so the next byte starts a new
        // command whatever the answer was.
        frame.swap(buf_);
        // The end byte is looked for only at the computed position, because 0x20 may also occur
        // among the data.
        if (frame.back() != kEop)
            return {kNoSync};
        if (!cmd)
            return {kInSync, kUnknown};
        // The stall waits for a page command, so a run that read its last
        // page still ends cleanly and the next run stalls on its first one.
        if (cmd->pageCommand && dev_.opt.mode == Mode::Stall && dev_.pageCommands >= dev_.opt.stallAfter) {
            // With --stall-after 10, ten page commands are answered; the eleventh finds the count
            // at 10 and sets this for good.
            dev_.stalled = true;
            return {};
        }
        return execute(*cmd, frame);
    }

    void dropStale()
    {
        if (!buf_.empty() && Clock::now() - lastByte_ > kStaleCommand)
            buf_.clear();
    }

private:
    // Total length before the end-of-packet byte, or 0 while still unknown.
    size_t needed(const Command &cmd) const
    {
        // The opcode counts as one byte. Until the fixed part is here, the length of the variable
        // part can't be read.
        const size_t fixed = 1 + cmd.fixedArgs;
        if (buf_.size() < fixed)
            return 0;
        return fixed + cmd.extra(buf_);
    }

    bool stalled() const
    {
        // Silent once a stall has begun, from the very first byte with --stall-after 0, or after a
        // session that wrote flash if that was asked for.
        return dev_.stalled || (dev_.opt.mode == Mode::Stall && dev_.opt.stallAfter == 0)
            || (dev_.opt.stallAfterFlash && dev_.flashDone);
    }

    Bytes execute(const Command &cmd, const Bytes &frame)
    {
        if (cmd.pageCommand)
            ++dev_.pageCommands;
        if (dev_.opt.mode == Mode::Slow)
            std::this_thread::sleep_for(cmd.pageCommand ? kSlowPageDelay : kSlowOtherDelay);
        // A refused command doesn't reach its handler, so the memories stay as they were.
        const bool refused = cmd.needsTarget && dev_.opt.mode == Mode::Refuse;
        const Reply r = refused ? failReply() : cmd.run(dev_, frame);
        // Closes the group before the reply is built, so the EEPROM and count files are up to date
        // when the host reads its answer. One command is thus one group.
        dev_.chip.endEepromGroup();
        // The host waits for the reply through the whole write time: with --usbasp-timing, a page
        // command of 128 bytes takes about 1.23 seconds.
        std::this_thread::sleep_for(dev_.chip.takeOwedTime());
        Bytes out{kInSync};
        out.insert(out.end(), r.body.begin(), r.body.end());
        out.push_back(r.ok ? kOk : kFailed);
        return out;
    }

    Device &dev_;
    Bytes buf_;
    Clock::time_point lastByte_ = Clock::now();
};

// ---- the pseudo-terminal --------------------------------------------------

struct Pty {
    int master = -1;
    int slave = -1;  // held open so avrdude closing its end is no hangup
    std::string slaveName;
};

void makeRaw(int fd)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        die(std::string("tcgetattr: ") + std::strerror(errno));
    // Raw mode turns off echo, line buffering and newline translation, which would otherwise alter
    // or hold back binary frames.
    cfmakeraw(&t);
    cfsetspeed(&t, B115200);
    t.c_cflag |= CLOCAL | CREAD;
    if (tcsetattr(fd, TCSANOW, &t) != 0)
        die(std::string("tcsetattr: ") + std::strerror(errno));
}

Pty openPty()
{
    Pty p;
    // The slave can be opened only after grantpt and unlockpt. O_NOCTTY keeps the terminal from
    // becoming the simulator's controlling one.
    p.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (p.master < 0 || grantpt(p.master) != 0 || unlockpt(p.master) != 0)
        die(std::string("pty: ") + std::strerror(errno));
    const char *name = ptsname(p.master);
    if (!name)
        die("ptsname failed");
    // Copied at once, as ptsname may return a buffer that its next call overwrites.
    p.slaveName = name;
    p.slave = open(name, O_RDWR | O_NOCTTY);
    if (p.slave < 0)
        die(p.slaveName + ": " + std::strerror(errno));
    makeRaw(p.slave);
    makeRaw(p.master);
    // Without O_NONBLOCK, a write to a full terminal could block inside sendAll, past its
    // deadline.
    fcntl(p.master, F_SETFL, fcntl(p.master, F_GETFL) | O_NONBLOCK);
    return p;
}

void makeLink(const std::string &link, const std::string &target)
{
    struct stat st{};
    // lstat looks at the link itself, so one left by an earlier run is found and replaced even
    // when its target is gone. Anything but a symlink is left alone.
    if (lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode))
            die(link + " exists and is not a symlink");
        unlink(link.c_str());
    }
    if (symlink(target.c_str(), link.c_str()) != 0)
        die(link + ": " + std::strerror(errno));
}

// Nobody reading the slave must not wedge the simulator: give up on a reply
// that cannot be delivered within a second.
void sendAll(int fd, const Bytes &data)
{
    size_t done = 0;
    // One deadline covers the whole reply; partial writes don't extend it.
    const auto deadline = Clock::now() + std::chrono::seconds(1);
    while (done < data.size() && Clock::now() < deadline && !g_stop) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        // EAGAIN means the terminal is full, so wait up to 50 ms for room and try again. Errors
        // other than this and EINTR drop the rest of the reply.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        pollfd pfd{fd, POLLOUT, 0};
        poll(&pfd, 1, 50);
    }
}

void serve(const Pty &pty, Device &dev)
{
    // One session serves successive avrdude runs, so an unfinished command from one run stays
    // buffered until dropStale removes it.
    Session session(dev);
    uint8_t chunk[512];
    while (!g_stop) {
        pollfd pfd{pty.master, POLLIN, 0};
        // The timeout limits how long a stop request can go unnoticed and gives the idle work
        // below its turn.
        const int r = poll(&pfd, 1, 100);
        if (r < 0 && errno != EINTR)
            die(std::string("poll: ") + std::strerror(errno));
        if (r > 0 && (pfd.revents & POLLIN)) {
            const ssize_t n = read(pty.master, chunk, sizeof chunk);
            // One read may hold part of a command or several. Each reply goes out before the next
            // byte is looked at, so the order is kept.
            for (ssize_t i = 0; i < n; ++i) {
                const Bytes out = session.feed(chunk[i]);
                if (!out.empty())
                    sendAll(pty.master, out);
            }
        } else if (r > 0) {
            // A hangup or error without data makes poll return at once, and the pause keeps the
            // loop from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // After 100 ms without input the flash is saved as well, so what was written reaches the
        // file even if avrdude is killed before it leaves programming mode.
        if (r == 0) {
            session.dropStale();
            if (dev.flashDirty)
                dev.saveFlash();
        }
    }
}

void installSignals()
{
    struct sigaction sa{};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // A write to a closed pipe then returns an error and doesn't end the process.
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

int main(int argc, char **argv)
{
    const Options opt = parseArgs(argc, argv);
    // Installed before the link is made, so a stop request during the rest of the start-up still
    // leads through serve to the clean-up below.
    installSignals();
    Device dev(opt);
    const Pty pty = openPty();
    makeLink(opt.link, pty.slaveName);
    // Printed only once the link exists, so a test that waits for it can connect at once. The
    // flush is needed because stdout is buffered when it goes to a pipe.
    std::printf("ready\n");
    std::fflush(stdout);
    serve(pty, dev);
    // Flash written just before the stop may not have had an idle moment to be saved in.
    if (dev.flashDirty)
        dev.saveFlash();
    unlink(opt.link.c_str());
    close(pty.slave);
    close(pty.master);
    return 0;
}
