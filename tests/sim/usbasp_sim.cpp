// A USBasp on a simulated USB bus, for running the real avrdude's own USBasp
// driver in tests. Loaded with LD_PRELOAD into avrdude, it defines the
// libusb-0.1 calls avrdude makes, presents one USBasp (16c0:05dc,
// "www.fischl.de", "USBasp") and answers the stock programmer firmware's
// vendor requests the way that firmware does, by sending ISP instructions to
// the simulated ATmega1284P (avr_chip.h). Everything is set through the
// environment avrdude starts with; see kHelp below (and docs/testing.md).

#include "avr_chip.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

// The defaults quoted in this text are repeated in the code that reads each setting, mostly
// Usbasp's constructor, so a changed default or fault name has to be changed in both places.
[[maybe_unused]] const char *const kHelp =
    "BQ_USBASP_EEPROM   EEPROM file (raw, or Intel HEX if it ends in .hex); missing: erased\n"
    "BQ_USBASP_FLASH    flash file (raw, trailing erased bytes left out)\n"
    "BQ_USBASP_WRITTEN  EEPROM bytes written so far, decimal; kept across runs\n"
    "BQ_USBASP_PAGES    EEPROM pages those bytes fell in, counted per request\n"
    "BQ_USBASP_EESAVE=1 the EESAVE fuse is programmed: chip erase keeps the EEPROM\n"
    "BQ_USBASP_SIGNATURE  the chip's signature as 6 hex digits (default 1E9705)\n"
    "BQ_USBASP_LATENCY_US time of one USB control transfer (default 1000)\n"
    "BQ_USBASP_EEPROM_WAIT_US  wait after each EEPROM byte (default 9600)\n"
    "BQ_USBASP_FAULT    absent | no-permission | read-only | silent | wrong-chip |\n"
    "                   old-firmware | unplug\n"
    "BQ_USBASP_UNPLUG_AFTER  unplug: EEPROM write requests answered before it goes (default 1)\n"
    "BQ_USBASP_TIMEOUT_MS    unplug: longest wait of a request that times out\n";

// ---- libusb-0.1's types, as its usb.h lays them out ----------------------

constexpr size_t kPathMax = PATH_MAX + 1;

// The caller was compiled against the real usb.h and reads these structs directly, so the order
// and width of the fields here and in the two structs below are a binary interface. A reordered or
// resized field would make it read the wrong bytes without any build error.
struct usb_device_descriptor {
    uint8_t bLength;
    uint8_t bDescriptorType;
    uint16_t bcdUSB;
    uint8_t bDeviceClass;
    uint8_t bDeviceSubClass;
    uint8_t bDeviceProtocol;
    uint8_t bMaxPacketSize0;
    uint16_t idVendor;
    uint16_t idProduct;
    uint16_t bcdDevice;
    uint8_t iManufacturer;
    uint8_t iProduct;
    uint8_t iSerialNumber;
    uint8_t bNumConfigurations;
};

struct usb_bus;

// Devices of one bus form a doubly linked list through next and prev, ended by null. The caller
// walks it from usb_bus::devices and passes one of these pointers back to usb_open.
struct usb_device {
    usb_device *next, *prev;
    char filename[kPathMax];
    usb_bus *bus;
    usb_device_descriptor descriptor;
    void *config;
    void *dev;
    uint8_t devnum;
    unsigned char num_children;
    usb_device **children;
};

struct usb_bus {
    usb_bus *next, *prev;
    char dirname[kPathMax];
    usb_device *devices;
    uint32_t location;
    usb_device *root_dev;
};

// ---- the programmer's settings --------------------------------------------

enum class Fault { None, Absent, NoPermission, ReadOnly, Silent, WrongChip, OldFirmware, Unplug };

struct FaultName {
    const char *name;
    Fault fault;
};
// The first entry maps an empty name to no fault, which is what an unset BQ_USBASP_FAULT reads as.
const FaultName kFaults[] = {
    {"", Fault::None},
    {"absent", Fault::Absent},
    {"no-permission", Fault::NoPermission},
    {"read-only", Fault::ReadOnly},
    {"silent", Fault::Silent},
    {"wrong-chip", Fault::WrongChip},
    {"old-firmware", Fault::OldFirmware},
    {"unplug", Fault::Unplug},
};

// The fallback stands in only for an unset variable. One that is set but empty comes back as an
// empty string.
std::string env(const char *name, const char *fallback = "")
{
    const char *v = std::getenv(name);
    return v ? v : fallback;
}

// The whole value has to be a non-negative decimal number, otherwise the fallback is used: "250"
// gives 250, while "", "-5" and "250us" all give the fallback. Zero is accepted, so a delay can be
// switched off. The string is held in v because end points into it until the return.
long envNumber(const char *name, long fallback)
{
    const std::string v = env(name);
    char *end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    return v.empty() || *end || n < 0 ? fallback : n;
}

// Called afresh by usb_find_devices, usb_open and Usbasp's constructor, so a misspelt name is
// reported on stderr more than once in a run and then behaves as no fault.
Fault faultFromEnv()
{
    const std::string name = env("BQ_USBASP_FAULT");
    for (const FaultName &f : kFaults)
        if (name == f.name)
            return f.fault;
    std::fprintf(stderr, "usbasp_sim: unknown BQ_USBASP_FAULT \"%s\"\n", name.c_str());
    return Fault::None;
}

// Where the bus and the USBasp lie, as libusb names them (/dev/bus/usb/001/007).
constexpr const char *kBusName = "001";
// This name and the bus name are repeated in kNodePath and, as the number 7, in the device's
// devnum; they have to stay in step.
constexpr const char *kDeviceName = "007";
constexpr const char *kNodePath = "/dev/bus/usb/001/007";

// The requests of the stock USBasp firmware (avrdude's usbasp.h).
enum Request : uint8_t {
    kConnect = 1,
    kDisconnect = 2,
    kTransmit = 3,
    kReadFlash = 4,
    kEnableProg = 5,
    kWriteFlash = 6,
    kReadEeprom = 7,
    kWriteEeprom = 8,
    kSetLongAddress = 9,
    kSetIspSck = 10,
    kGetCapabilities = 127,
};
// These flags travel in the high byte of a flash write's index. They mark the first and last
// request of a longer transfer, which lets requestOut carry a partly filled page from one request
// to the next.
constexpr uint8_t kBlockFlagFirst = 1;
constexpr uint8_t kBlockFlagLast = 2;
constexpr uint8_t kCapTpi = 0x01;
// The stock firmware's default ("auto") SCK of 375 kHz: an ISP instruction
// is 32 clocks.
constexpr auto kIspInstruction = std::chrono::microseconds(85);

// ---- the programmer --------------------------------------------------------

// The programmer firmware's state, and the chip on its ISP pins.
class Usbasp {
public:
    // fault_ is declared before the other members and so is set first; the signature default below
    // depends on it. The environment is read here once, when the first usb_open builds the object,
    // except for the timeout cap, which timedOut reads itself.
    Usbasp()
        : fault_(faultFromEnv()),
          chip_({env("BQ_USBASP_EEPROM"), env("BQ_USBASP_FLASH"), env("BQ_USBASP_WRITTEN"), env("BQ_USBASP_PAGES")},
                true),
          latency_(std::chrono::microseconds(envNumber("BQ_USBASP_LATENCY_US", 1000))),
          unplugAfter_(envNumber("BQ_USBASP_UNPLUG_AFTER", 1))
    {
        chip_.eepromWriteTime = std::chrono::microseconds(envNumber("BQ_USBASP_EEPROM_WAIT_US", 9600));
        // AVR fuses are active low: a programmed fuse reads as 0, so turning EESAVE on means
        // clearing bit 3 of the high fuse byte.
        if (env("BQ_USBASP_EESAVE") == "1")
            chip_.fuses[1] &= static_cast<uint8_t>(~0x08);
        // An explicit signature wins over the wrong-chip fault, which only changes the default.
        // Text that is not exactly six characters long leaves the chip's own signature in place.
        // "1E9705" is split into the bytes 1E, 97 and 05.
        const std::string sig = env("BQ_USBASP_SIGNATURE", fault_ == Fault::WrongChip ? "1E950F" : "1E9705");
        for (size_t i = 0; i < 3 && sig.size() == 6; ++i)
            chip_.signature[i] = static_cast<uint8_t>(std::stoul(sig.substr(2 * i, 2), nullptr, 16));
    }

    Fault fault() const { return fault_; }

    // A vendor request; returns the bytes moved, or -errno.
    int request(bool in, uint8_t req, uint16_t value, uint16_t index, uint8_t *data, int size, int timeoutMs)
    {
        // The count goes up only for EEPROM writes under the unplug fault. With the default of 1,
        // the first write compares 0 >= 1 and is answered; the second compares 1 >= 1 and sets
        // gone_. The test comes before the request is carried out, so none of the failing
        // request's bytes reach the chip.
        if (!in && req == kWriteEeprom && fault_ == Fault::Unplug && eepromRequests_++ >= unplugAfter_)
            gone_ = true;
        // gone_ is never cleared, so from here on every vendor request times out, whatever its
        // kind. The EEPROM group is closed first, because no later write or disconnect will get as
        // far as closing it.
        if (gone_) {
            chip_.endEepromGroup();
            return timedOut(timeoutMs);
        }
        // The time a request would take is added up in spent by the helpers and slept once at the
        // end, rather than per instruction. Reading 200 flash bytes costs 200 * 85 us plus the
        // 1000 us latency, 18 ms in all, before whatever the chip adds through takeOwedTime.
        auto spent = latency_;
        const int n = in ? requestIn(req, value, index, data, size, spent) : requestOut(req, value, index, data, size, spent);
        spent += chip_.takeOwedTime();
        std::this_thread::sleep_for(spent);
        return n;
    }

    // A standard GET_DESCRIPTOR for a string, answered as USB string
    // descriptors are: UTF-16LE after a two-byte header.
    int stringDescriptor(uint8_t index, uint8_t *data, int size)
    {
        // String requests are not sent to the chip and cost only the transfer latency. The indexes
        // 1 and 2 match iManufacturer and iProduct in the descriptor that Bus fills in.
        std::this_thread::sleep_for(latency_);
        static const char *const strings[] = {nullptr, "www.fischl.de", "USBasp"};
        Bytes d;
        if (index == 0) {
            d = {4, 3, 0x09, 0x04}; // US English only
        } else if (index < 3) {
            const std::string s = strings[index];
            // The first byte is the length of the whole descriptor, header included: "USBasp"
            // gives 2 + 2 * 6 = 14. It keeps that value even if the copy below is cut to a smaller
            // buffer, so a reader can tell that the string was truncated.
            d = {static_cast<uint8_t>(2 + 2 * s.size()), 3};
            for (char c : s)
                d.insert(d.end(), {static_cast<uint8_t>(c), 0});
        } else {
            return -EPIPE; // a stall: no such string
        }
        const int n = std::min<int>(size, static_cast<int>(d.size()));
        std::memcpy(data, d.data(), static_cast<size_t>(n));
        return n;
    }

private:
    using Bytes = avrsim::Bytes;

    // The cap can only shorten the wait: a cap of 50 turns a 5000 ms timeout into 50 ms, while a
    // cap of 9000 leaves it at 5000. Without the variable the caller's full timeout is slept.
    int timedOut(int timeoutMs)
    {
        const long cap = envNumber("BQ_USBASP_TIMEOUT_MS", timeoutMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long>(cap, timeoutMs)));
        return -ETIMEDOUT;
    }

    // Every instruction to the chip passes through here, so this is where its time is charged and
    // where a missing connection shows. The time is charged even if nothing answers, as the clocks
    // are sent either way.
    std::array<uint8_t, 4> transmit(const uint8_t in[4], std::chrono::steady_clock::duration &spent)
    {
        spent += kIspInstruction;
        if (!connected_ || fault_ == Fault::Silent)
            return {0xFF, 0xFF, 0xFF, 0xFF}; // nothing drives MISO
        return chip_.isp(in);
    }

    std::array<uint8_t, 4> transmit(std::array<uint8_t, 4> in, std::chrono::steady_clock::duration &spent)
    {
        return transmit(in.data(), spent);
    }

    // The firmware's ispEnterProgrammingMode: up to 32 tries for the echo.
    uint8_t enterProgrammingMode(std::chrono::steady_clock::duration &spent)
    {
        // A chip in step repeats the second byte, 0x53, while the third is being sent, hence index
        // 2. A silent chip returns 0xFF there, so all 32 tries are used, about 2.7 ms, and the
        // result is 1 for failure.
        for (int tries = 0; tries < 32; ++tries)
            if (transmit({0xAC, 0x53, 0x00, 0x00}, spent)[2] == 0x53)
                return 0;
        return 1;
    }

    // Old firmware takes the address from each request; newer firmware from
    // SETLONGADDRESS once it has seen one after CONNECT.
    void takeAddress(uint16_t value)
    {
        // In the new mode the request's 16-bit value is ignored and address_ carries on from where
        // the last transfer left it, since the read and write loops advance the member itself.
        // This is how addresses above 0xFFFF are reached.
        if (!newAddressMode_)
            address_ = value;
    }

    void loadExtendedAddress(std::chrono::steady_clock::duration &spent)
    {
        // Flash instructions carry a 16-bit word address, which covers 128 KB; the bits above that
        // are loaded separately. Byte address 0x1FFFF gives 0 and 0x20000 gives 1. Remembering the
        // last value avoids an extra instruction for each byte.
        const uint8_t high = static_cast<uint8_t>(address_ >> 17);
        if (high != extAddress_) {
            extAddress_ = high;
            transmit({0x4D, 0x00, high, 0x00}, spent);
        }
    }

    uint8_t readByte(bool flash, std::chrono::steady_clock::duration &spent)
    {
        // EEPROM is addressed by byte, with no extended part. The answer of a read instruction is
        // in the fourth byte.
        if (!flash)
            return transmit({0xA0, uint8_t(address_ >> 8), uint8_t(address_), 0x00}, spent)[3];
        loadExtendedAddress(spent);
        // Flash is addressed by 16-bit word, and the opcode picks the half: 0x20 low, 0x28 high.
        // Byte address 0x1235 is the high half of word 0x091A, so 28 09 1A 00 is sent.
        const uint8_t op = (address_ & 1) ? 0x28 : 0x20;
        return transmit({op, uint8_t(address_ >> 9), uint8_t(address_ >> 1), 0x00}, spent)[3];
    }

    int requestIn(uint8_t req, uint16_t value, uint16_t index, uint8_t *data, int size,
                  std::chrono::steady_clock::duration &spent)
    {
        const bool old = fault_ == Fault::OldFirmware;
        switch (req) {
        case kConnect:
            // Connecting resets the address mode and the remembered extended address, so a new
            // session starts with 16-bit addresses. address_ and pageCounter_ are left alone; they
            // are set by later requests.
            connected_ = true;
            newAddressMode_ = false;
            extAddress_ = 0;
            return 0;
        case kDisconnect:
            connected_ = false;
            chip_.endEepromGroup();
            return 0;
        case kTransmit: {
            // The four instruction bytes are packed low byte first into value and index: value
            // 0x53AC with index 0 becomes AC 53 00 00. The reply is cut to the caller's buffer.
            const uint8_t in[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(index), uint8_t(index >> 8)};
            const auto out = transmit(in, spent);
            const int n = std::min(size, 4);
            std::memcpy(data, out.data(), static_cast<size_t>(n));
            return n;
        }
        case kEnableProg:
            if (size < 1)
                return 0;
            // The transfer itself succeeds with one byte either way; whether the chip answered is
            // told by that byte, 0 for yes and 1 for no.
            data[0] = enterProgrammingMode(spent);
            return 1;
        case kReadFlash:
        case kReadEeprom:
            takeAddress(value);
            for (int i = 0; i < size; ++i, ++address_)
                data[i] = readByte(req == kReadFlash, spent);
            return size;
        case kSetLongAddress:
            // Returning before any state changes keeps newAddressMode_ false, so old firmware goes
            // on taking the address from each request.
            if (old)
                return 0;
            newAddressMode_ = true;
            // value holds the low half and index the high half: value 0x0010 with index 1 gives
            // 0x10010.
            address_ = static_cast<uint32_t>(value) | static_cast<uint32_t>(index) << 16;
            return 0;
        case kSetIspSck:
            if (old || size < 1)
                return 0; // firmware from before 2007 does not know the request
            // The status 0 reports success, but the requested clock is not stored: instruction
            // time stays at kIspInstruction.
            data[0] = 0;
            return 1;
        case kGetCapabilities:
            if (old || size < 4)
                return 0;
            std::memcpy(data, std::array<uint8_t, 4>{kCapTpi, 0, 0, 0}.data(), 4);
            return 4;
        default:
            return 0; // unknown requests answer nothing, as V-USB does
        }
    }

    int requestOut(uint8_t req, uint16_t value, uint16_t index, const uint8_t *data, int size,
                   std::chrono::steady_clock::duration &spent)
    {
        // Each EEPROM request closes its own group, so two requests that touch the same page are
        // not merged into one.
        if (req == kWriteEeprom) {
            takeAddress(value);
            for (int i = 0; i < size; ++i, ++address_)
                transmit({0xC0, uint8_t(address_ >> 8), uint8_t(address_), data[i]}, spent);
            chip_.endEepromGroup();
            return size;
        }
        if (req == kWriteFlash) {
            takeAddress(value);
            const uint8_t flags = index >> 8 & 0x0F;
            // The page size is 12 bits, split around the flags: the low byte of index, then bits
            // 12 to 15 as the top four. Index 0x1300 gives flags 3, first and last, and a page
            // size of 0x100, or 256.
            const unsigned pageSize = (index & 0xFF) | (index >> 8 & 0xF0) << 4;
            // The counter restarts only with the first request of a transfer. With 256-byte pages
            // and 200-byte requests, the first one leaves 56, so the page is written after byte 56
            // of the second.
            if (flags & kBlockFlagFirst)
                pageCounter_ = pageSize;
            for (int i = 0; i < size; ++i, ++address_) {
                const uint8_t op = (address_ & 1) ? 0x48 : 0x40;
                loadExtendedAddress(spent);
                transmit({op, uint8_t(address_ >> 9), uint8_t(address_ >> 1), data[i]}, spent);
                const bool lastOfAll = (flags & kBlockFlagLast) && i == size - 1;
                // The page is written when it is full or when the transfer ends partway through
                // it; without the second case the last bytes would stay in the chip's page buffer.
                // Both conditions together still give a single write.
                if (--pageCounter_ == 0 || lastOfAll) {
                    // The address is that of the byte just loaded. Any address within the page
                    // selects it, so this has to run before the loop moves address_ on to the next
                    // page.
                    transmit({0x4C, uint8_t(address_ >> 9), uint8_t(address_ >> 1), 0x00}, spent);
                    spent += std::chrono::microseconds(4800); // the firmware waits out the page write
                    pageCounter_ = pageSize;
                }
            }
            return size;
        }
        return 0;
    }

    Fault fault_;
    avrsim::Chip chip_;
    std::chrono::steady_clock::duration latency_;
    long unplugAfter_;
    // This count and gone_ belong to the programmer and not to a handle, so closing and reopening
    // the device does not plug it back in.
    long eepromRequests_ = 0;
    bool connected_ = false;
    bool gone_ = false;
    bool newAddressMode_ = false;
    uint32_t address_ = 0;
    uint8_t extAddress_ = 0;
    unsigned pageCounter_ = 0;
};

// ---- the bus ---------------------------------------------------------------

struct Bus {
    // The nodes below point at one another by address, so a Bus must stay where it was built;
    // theBus() sees to that with a static object.
    usb_bus bus{};
    usb_device hub{};
    usb_device usbasp{};
    std::string error = "No error";
    std::unique_ptr<Usbasp> programmer;

    Bus()
    {
        std::snprintf(bus.dirname, sizeof bus.dirname, "%s", kBusName);
        bus.location = 1;
        std::snprintf(hub.filename, sizeof hub.filename, "%s", "001");
        hub.bus = &bus;
        hub.devnum = 1;
        hub.descriptor = {18, 1, 0x0200, 9, 0, 1, 64, 0x1d6b, 0x0002, 0x0601, 3, 2, 1, 1};
        std::snprintf(usbasp.filename, sizeof usbasp.filename, "%s", kDeviceName);
        usbasp.bus = &bus;
        usbasp.devnum = 7;
        usbasp.descriptor = {18, 1, 0x0110, 0xFF, 0, 0, 8, 0x16c0, 0x05dc, 0x0104, 1, 2, 0, 1};
        // The root hub heads the device list permanently; plugIn only links the USBasp behind it
        // or takes it off again.
        bus.devices = &hub;
        bus.root_dev = &hub;
    }

    // Both directions of the link change together, and the USBasp's next stays null, so the list
    // is well formed either way and the call can be repeated.
    void plugIn(bool present)
    {
        hub.next = present ? &usbasp : nullptr;
        usbasp.prev = present ? &hub : nullptr;
    }

    void fail(const char *format, ...) __attribute__((format(printf, 2, 3)))
    {
        char text[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        error = text;
    }
};

Bus &theBus()
{
    static Bus b;
    return b;
}

struct Handle {
    usb_device *device;
};

// libusb-0.1's usb_control_msg failing, as it says it.
int controlFailed(int negErrno)
{
    theBus().fail("error sending control message: %s", std::strerror(-negErrno));
    // errno is set last, because formatting the message could change it. The negative code is
    // handed back so that callers can return it directly.
    errno = -negErrno;
    return negErrno;
}

constexpr int kTypeVendor = 0x40;
constexpr int kDirIn = 0x80;
constexpr int kGetDescriptor = 6;
constexpr int kStringDescriptor = 3;

} // namespace

// ---- the libusb-0.1 calls avrdude makes ------------------------------------

extern "C" {

// These functions have C names and default visibility so that the dynamic linker binds the
// program's calls to them ahead of the real library. This call only builds the bus early; any of
// the others that needs it would build it as well.
__attribute__((visibility("default"))) void usb_init(void) { theBus(); }

__attribute__((visibility("default"))) int usb_find_busses(void) { return 1; }

__attribute__((visibility("default"))) int usb_find_devices(void)
{
    // The fault is read on each scan, so the list always reflects the current setting. The
    // returned count includes the hub.
    Bus &b = theBus();
    b.plugIn(faultFromEnv() != Fault::Absent);
    return b.hub.next ? 2 : 1;
}

__attribute__((visibility("default"))) struct usb_bus *usb_get_busses(void) { return &theBus().bus; }

__attribute__((visibility("default"))) void *usb_open(struct usb_device *dev)
{
    Bus &b = theBus();
    if (dev != &b.usbasp)
        return nullptr;
    // libusb tries read-write, then read-only; this node allows neither.
    if (faultFromEnv() == Fault::NoPermission) {
        b.fail("failed to open %s: %s", kNodePath, std::strerror(EACCES));
        return nullptr;
    }
    // The programmer is made at the first successful open and shared by all later ones. Its
    // connection, address and fault state therefore outlast a handle.
    if (!b.programmer)
        b.programmer = std::make_unique<Usbasp>();
    return new Handle{dev};
}

__attribute__((visibility("default"))) int usb_close(void *handle)
{
    // Only the handle is freed; the programmer stays for the next open. Deleting a null handle
    // does nothing.
    delete static_cast<Handle *>(handle);
    return 0;
}

__attribute__((visibility("default"))) struct usb_device *usb_device(void *handle)
{
    return handle ? static_cast<Handle *>(handle)->device : nullptr;
}

__attribute__((visibility("default"))) int usb_control_msg(void *handle, int requesttype, int request, int value,
                                                           int index, char *bytes, int size, int timeout)
{
    Bus &b = theBus();
    if (!handle || !b.programmer)
        return controlFailed(-ENODEV);
    // A node opened read-only: the kernel refuses every request on it.
    if (b.programmer->fault() == Fault::ReadOnly)
        return controlFailed(-EPERM);
    auto *data = reinterpret_cast<uint8_t *>(bytes);
    int n = 0;
    // Bits 5 and 6 of the request type tell vendor requests from standard ones, and bit 7 gives
    // the direction. Of the standard requests only string descriptors are answered; the rest fail
    // as a stall does.
    if ((requesttype & 0x60) == kTypeVendor)
        n = b.programmer->request(requesttype & kDirIn, static_cast<uint8_t>(request), static_cast<uint16_t>(value),
                                  static_cast<uint16_t>(index), data, size, timeout);
    else if (request == kGetDescriptor && (value >> 8) == kStringDescriptor)
        n = b.programmer->stringDescriptor(static_cast<uint8_t>(value), data, size);
    else
        n = -EPIPE;
    return n < 0 ? controlFailed(n) : n;
}

// As libusb-0.1 does it: the language list first, then the string in it,
// narrowed to Latin-1 with '?' for the rest.
__attribute__((visibility("default"))) int usb_get_string_simple(void *handle, int index, char *buf, size_t buflen)
{
    char tbuf[255];
    int ret = usb_control_msg(handle, kDirIn, kGetDescriptor, kStringDescriptor << 8, 0, tbuf, sizeof tbuf, 1000);
    if (ret < 0)
        return ret;
    // A usable language list has at least four bytes: the two-byte header and one language code.
    if (ret < 4)
        return -EIO;
    const int langid = static_cast<uint8_t>(tbuf[2]) | static_cast<uint8_t>(tbuf[3]) << 8;
    ret = usb_control_msg(handle, kDirIn, kGetDescriptor, (kStringDescriptor << 8) + index, langid, tbuf, sizeof tbuf,
                          1000);
    if (ret < 0)
        return ret;
    // This rejects an answer of another descriptor type, and one whose stated length is more than
    // arrived, which would make the loop below read leftover bytes.
    if (tbuf[1] != kStringDescriptor || static_cast<uint8_t>(tbuf[0]) > ret)
        return -EFAULT;
    size_t di = 0;
    // Each step takes one UTF-16 unit; a non-zero high byte means the character does not fit
    // Latin-1. The limit leaves room for the terminating zero, so long strings are cut. For
    // "USBasp", si runs from 2 to 12 and the result is 6.
    for (int si = 2; si < static_cast<uint8_t>(tbuf[0]) && di < buflen - 1; si += 2)
        buf[di++] = tbuf[si + 1] ? '?' : tbuf[si];
    buf[di] = 0;
    return static_cast<int>(di);
}

// The pointer leads into the stored message, so it holds only until the next failure replaces the
// text.
__attribute__((visibility("default"))) char *usb_strerror(void) { return theBus().error.data(); }

// Not used by the USBasp driver; anything else asking gets a plain error.
static int notHere()
{
    theBus().fail("not supported by the simulated USBasp");
    return -ENOSYS;
}
// Configuring and claiming succeed without effect, as the simulated bus keeps no such state.
__attribute__((visibility("default"))) int usb_set_configuration(void *, int) { return 0; }
__attribute__((visibility("default"))) int usb_claim_interface(void *, int) { return 0; }
__attribute__((visibility("default"))) int usb_release_interface(void *, int) { return 0; }
__attribute__((visibility("default"))) int usb_reset(void *) { return notHere(); }
__attribute__((visibility("default"))) int usb_detach_kernel_driver_np(void *, int) { return notHere(); }
__attribute__((visibility("default"))) int usb_bulk_read(void *, int, char *, int, int) { return notHere(); }
__attribute__((visibility("default"))) int usb_bulk_write(void *, int, const char *, int, int) { return notHere(); }
__attribute__((visibility("default"))) int usb_interrupt_read(void *, int, char *, int, int) { return notHere(); }
__attribute__((visibility("default"))) int usb_interrupt_write(void *, int, const char *, int, int)
{
    return notHere();
}

} // extern "C"
