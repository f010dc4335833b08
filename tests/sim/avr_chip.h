#pragma once
// The simulated ATmega1284P behind both simulated programmers (the serial
// stk500_sim and the USBasp double): its memories, kept in files so they
// outlive one avrdude run as a chip's do, its fuses, the ISP instruction set
// it answers on its programming pins, and the count of EEPROM bytes written.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace avrsim {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr size_t kEepromSize = 4096;
constexpr size_t kEepromPage = 8;
constexpr size_t kFlashSize = 128 * 1024;
constexpr size_t kFlashPage = 256;
// An ISP EEPROM write takes the chip up to 9 ms; a stock USBasp does not
// poll, it waits 9.6 ms after every byte.
constexpr auto kEepromByteWrite = std::chrono::microseconds(9600);

// ---- memory image files -------------------------------------------------

bool endsWith(const std::string &s, const std::string &tail);
// A fixed-size image from a raw binary (shorter: padded with 0xFF) or, for a
// name ending in .hex, from Intel HEX. A missing file is an erased memory.
// Throws std::runtime_error on a file that cannot be one.
Bytes loadImage(const std::string &path, size_t size);
// Written through a temporary and a rename, so a reader never sees half.
bool saveFile(const std::string &path, const std::string &content);
// Raw binary, or Intel HEX for a name ending in .hex.
bool saveImage(const std::string &path, const Bytes &image);
// Raw binary without the trailing erased bytes (how a firmware file looks).
bool saveTrimmed(const std::string &path, const Bytes &image);
std::string readText(const std::string &path);

// ---- the chip -------------------------------------------------------------

struct ChipFiles {
    std::string eeprom;  // "" keeps the EEPROM in memory only
    std::string flash;   // "" keeps the flash in memory only
    std::string written; // EEPROM bytes written, as decimal text
    std::string pages;   // EEPROM pages those bytes fell in, as decimal text
};

class Chip {
public:
    // Loads the memories and, when `keepCounts`, the counts so far (a
    // later run of the same device); otherwise the counts start at 0.
    Chip(const ChipFiles &files, bool keepCounts);

    std::array<uint8_t, 3> signature{0x1E, 0x97, 0x05};
    std::array<uint8_t, 4> fuses{0x62, 0x99, 0xFF, 0xFF}; // low, high, extended, lock
    // Every EEPROM byte written costs this much time (see owedTime).
    Clock::duration eepromWriteTime{};
    // The cell that keeps a flipped low bit when written (fault mode), or -1.
    long corruptAddress = -1;

    // One 4-byte ISP instruction; returns the 4 bytes the chip shifts out.
    std::array<uint8_t, 4> isp(const uint8_t in[4]);

    // Direct access for programmers that take whole pages (STK500's own
    // commands): the same effects as the ISP instructions would have.
    void storeEeprom(size_t address, uint8_t value);
    void chipErase();
    void eraseEeprom();
    void saveEeprom() const;
    bool eesave() const { return (fuses[1] & 0x08) == 0; } // programmed fuse bits read 0

    // Closes a group of EEPROM writes (one programmer request): the pages
    // touched are counted and the files brought up to date.
    void endEepromGroup();
    void saveFlash() const;

    // Write time accumulated by EEPROM writes, to be slept by the caller;
    // taken (reset) by the call.
    Clock::duration takeOwedTime();

    Bytes eeprom;
    Bytes flash;
    long eepromWritten = 0;
    long eepromPages = 0;

private:
    void saveCounts() const;
    void writeFlashPage(uint32_t wordAddress);

    ChipFiles files_;
    Bytes pageBuffer_ = Bytes(kFlashPage, 0xFF);
    uint8_t extAddress_ = 0;
    std::vector<bool> groupPages_ = std::vector<bool>(kEepromSize / kEepromPage, false);
    bool groupOpen_ = false;
    Clock::duration owed_{};
};

} // namespace avrsim
