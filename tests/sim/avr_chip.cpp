/*
 * Keeps a microcontroller's flash, EEPROM, fuses and signature in memory and answers four-byte
 * programming instructions on them. The constructor fills both memories through loadImage, and
 * later changes go back to disk through saveFile. An EEPROM byte written by storeEeprom changes
 * the array and marks its page; the caller must then call endEepromGroup to count the pages and
 * bring the files up to date. Flash bytes sent through isp wait in pageBuffer_ until the
 * page-write instruction merges them into the array. Write time only adds up in owed_ for the
 * caller to sleep, so nothing here waits.
 */
#include "avr_chip.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace avrsim {

namespace {

uint8_t hexByte(const std::string &line, size_t pos)
{
    // A truncated record has to fail here, because substr near the end of the line would quietly
    // hand back a single digit.
    if (pos + 2 > line.size())
        throw std::runtime_error("short record");
    return static_cast<uint8_t>(std::stoul(line.substr(pos, 2), nullptr, 16));
}

// Intel HEX into a fixed-size image; only data and address records matter here.
void parseIntelHex(std::istream &in, Bytes &image)
{
    // Outlives the single record: an address record sets it for the data records that follow.
    uint32_t base = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        if (line[0] != ':')
            throw std::runtime_error("not an Intel HEX line: " + line);
        // Counts the data bytes alone. The record also has two address bytes, a type and a
        // checksum, so a length of 16 means 21 bytes are read.
        const uint8_t len = hexByte(line, 1);
        Bytes rec;
        for (size_t i = 0; i < 4u + len + 1u; ++i)
            rec.push_back(hexByte(line, 1 + 2 * i));
        // The checksum byte makes the whole record add up to 0 modulo 256: in ":00000001FF", 0x01
        // + 0xFF is 0x100, which is cut to 0.
        uint8_t sum = 0;
        for (uint8_t b : rec)
            sum = static_cast<uint8_t>(sum + b);
        if (sum != 0)
            throw std::runtime_error("checksum error: " + line);
        const uint16_t offset = static_cast<uint16_t>(rec[1] << 8 | rec[2]);
        const uint8_t type = rec[3];
        const uint8_t *data = rec.data() + 4;
        // Lines after the end record are ignored. A file without one is accepted too, as the loop
        // then stops at the last line.
        if (type == 0x01)
            return;
        // A segment address counts 16-byte steps, so 0x1000 gives base 0x10000; the type 0x04
        // record below holds the upper 16 bits, so 0x0001 gives the same base.
        if (type == 0x02 && len == 2)
            base = static_cast<uint32_t>(data[0] << 8 | data[1]) << 4;
        if (type == 0x04 && len == 2)
            base = static_cast<uint32_t>(data[0] << 8 | data[1]) << 16;
        if (type != 0x00)
            continue;
        for (size_t i = 0; i < len; ++i) {
            const uint32_t addr = base + offset + static_cast<uint32_t>(i);
            if (addr >= image.size())
                throw std::runtime_error("address beyond the memory: " + line);
            image[addr] = data[i];
        }
    }
}

// Writes no extended-address records, so the image's addresses must fit the four hex digits. The
// 4096-byte EEPROM does.
std::string intelHex(const Bytes &image)
{
    std::ostringstream out;
    char buf[16];
    for (size_t addr = 0; addr < image.size(); addr += 32) {
        const size_t len = std::min<size_t>(32, image.size() - addr);
        uint8_t sum = static_cast<uint8_t>(len + (addr >> 8) + (addr & 0xFF));
        std::snprintf(buf, sizeof buf, ":%02X%04X00", unsigned(len), unsigned(addr));
        out << buf;
        for (size_t i = 0; i < len; ++i) {
            std::snprintf(buf, sizeof buf, "%02X", image[addr + i]);
            out << buf;
            sum = static_cast<uint8_t>(sum + image[addr + i]);
        }
        // The two's complement brings the record's sum to 0, as parseIntelHex expects. With a sum
        // of 0x20 the byte written is E0.
        std::snprintf(buf, sizeof buf, "%02X\n", uint8_t(-sum) & 0xFF);
        out << buf;
    }
    out << ":00000001FF\n";
    return out.str();
}

// A missing or empty file reads as "", which strtol turns into 0, so a first run needs no count
// file.
long readCount(const std::string &path)
{
    if (path.empty())
        return 0;
    return std::strtol(readText(path).c_str(), nullptr, 10);
}

// Fuse and lock bytes: read instruction (first two bytes) and write selector
// (second byte after 0xAC).
struct FuseOp {
    uint8_t readOp, readSel, writeSel;
    size_t index;
};
// The last number indexes Chip::fuses, so it must follow that array's order: low, high, extended,
// lock.
const FuseOp kFuseOps[] = {
    {0x50, 0x00, 0xA0, 0}, {0x58, 0x08, 0xA8, 1}, {0x50, 0x08, 0xA4, 2}, {0x58, 0x00, 0xE0, 3}};

uint32_t word16(const uint8_t *c) { return static_cast<uint32_t>(c[1] << 8 | c[2]); }

} // namespace

bool endsWith(const std::string &s, const std::string &tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string readText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Bytes loadImage(const std::string &path, size_t size)
{
    // Starting from erased cells means a short file or gaps between HEX records leave 0xFF there.
    Bytes image(size, 0xFF);
    std::ifstream in(path, std::ios::binary);
    if (path.empty() || !in)
        return image;
    try {
        if (endsWith(path, ".hex")) {
            parseIntelHex(in, image);
        } else {
            Bytes raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (raw.size() > size)
                throw std::runtime_error("larger than the memory");
            std::copy(raw.begin(), raw.end(), image.begin());
        }
    } catch (const std::exception &e) {
        throw std::runtime_error(path + ": " + e.what());
    }
    return image;
}

bool saveFile(const std::string &path, const std::string &content)
{
    // The inner block closes the stream, and so flushes it, before the rename puts the file under
    // its real name.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out) {
            std::fprintf(stderr, "avr_chip: cannot write %s\n", tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "avr_chip: cannot rename to %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool saveImage(const std::string &path, const Bytes &image)
{
    if (endsWith(path, ".hex"))
        return saveFile(path, intelHex(image));
    return saveFile(path, std::string(image.begin(), image.end()));
}

bool saveTrimmed(const std::string &path, const Bytes &image)
{
    // The reverse search stops at the last byte that isn't 0xFF, and base() points just past it.
    // 0C 94 FF FF is saved as two bytes, a fully erased image as an empty file.
    auto last = std::find_if(image.rbegin(), image.rend(), [](uint8_t b) { return b != 0xFF; });
    return saveFile(path, std::string(image.begin(), last.base()));
}

// ---- the chip -------------------------------------------------------------

Chip::Chip(const ChipFiles &files, bool keepCounts)
    : eeprom(loadImage(files.eeprom, kEepromSize)), flash(loadImage(files.flash, kFlashSize)), files_(files)
{
    if (keepCounts) {
        eepromWritten = readCount(files.written);
        eepromPages = readCount(files.pages);
    }
    // Written at once, so the count files exist, and are back to 0 without keepCounts, before the
    // first EEPROM write.
    saveCounts();
}

void Chip::saveCounts() const
{
    if (!files_.written.empty())
        saveFile(files_.written, std::to_string(eepromWritten) + "\n");
    if (!files_.pages.empty())
        saveFile(files_.pages, std::to_string(eepromPages) + "\n");
}

void Chip::storeEeprom(size_t address, uint8_t value)
{
    address %= kEepromSize;
    ++eepromWritten;
    owed_ += eepromWriteTime;
    groupPages_[address / kEepromPage] = true;
    groupOpen_ = true;
    const bool corrupt = corruptAddress >= 0 && address == static_cast<size_t>(corruptAddress);
    eeprom[address] = corrupt ? static_cast<uint8_t>(value ^ 0x01) : value;
}

void Chip::endEepromGroup()
{
    // Lets a caller end the group after every command, whether or not it wrote EEPROM, without
    // rewriting files.
    if (!groupOpen_)
        return;
    // A page counts once per group however many of its bytes were written: ten bytes from address
    // 4 touch pages 0 and 1 and add 2.
    eepromPages += std::count(groupPages_.begin(), groupPages_.end(), true);
    std::fill(groupPages_.begin(), groupPages_.end(), false);
    groupOpen_ = false;
    saveEeprom();
    saveCounts();
}

void Chip::saveEeprom() const
{
    if (!files_.eeprom.empty())
        saveImage(files_.eeprom, eeprom);
}

void Chip::eraseEeprom()
{
    std::fill(eeprom.begin(), eeprom.end(), 0xFF);
    saveEeprom();
}

void Chip::chipErase()
{
    std::fill(flash.begin(), flash.end(), 0xFF);
    saveFlash();
    if (!eesave())
        eraseEeprom();
}

void Chip::saveFlash() const
{
    if (!files_.flash.empty())
        saveTrimmed(files_.flash, flash);
}

Clock::duration Chip::takeOwedTime()
{
    const Clock::duration owed = owed_;
    owed_ = {};
    return owed;
}

// Flash cells only go from 1 to 0 when programmed; only an erase sets them.
void Chip::writeFlashPage(uint32_t wordAddress)
{
    // Turns the word address into a byte address and rounds down to the page start: word 0xC3 is
    // byte 0x186, in the page at 0x100.
    const uint32_t start = ((static_cast<uint32_t>(extAddress_) << 16 | wordAddress) * 2) % kFlashSize
        / kFlashPage * kFlashPage;
    for (size_t i = 0; i < kFlashPage; ++i)
        flash[start + i] &= pageBuffer_[i];
    // Cells not loaded for the next page must be 0xFF, which leaves the flash unchanged under the
    // AND above.
    std::fill(pageBuffer_.begin(), pageBuffer_.end(), 0xFF);
    saveFlash();
}

std::array<uint8_t, 4> Chip::isp(const uint8_t c[4])
{
    // The chip echoes the previous byte while the next one is shifted in.
    std::array<uint8_t, 4> out{0x00, c[0], c[1], 0x00};
    uint8_t &result = out[3];
    const uint32_t word = (static_cast<uint32_t>(extAddress_) << 16) | word16(c);
    // Fuse and lock instructions are matched on two bytes before the switch. 0xAC with 0x80 is not
    // in the table, so chip erase still reaches its case.
    for (const FuseOp &f : kFuseOps) {
        if (c[0] == f.readOp && c[1] == f.readSel) {
            result = fuses[f.index];
            return out;
        }
        if (c[0] == 0xAC && c[1] == f.writeSel) {
            fuses[f.index] = c[3];
            return out;
        }
    }
    switch (c[0]) {
    case 0x30: result = c[2] < 3 ? signature[c[2]] : 0x00; break;
    case 0x38: result = 0x9A; break; // calibration byte
    case 0x20: result = flash[(2 * word) % kFlashSize]; break;
    case 0x28: result = flash[(2 * word + 1) % kFlashSize]; break;
    // Only the position within the page matters while loading; the page itself is chosen later by
    // 0x4C.
    case 0x40: pageBuffer_[(2 * word16(c)) % kFlashPage] = c[3]; break;
    case 0x48: pageBuffer_[(2 * word16(c) + 1) % kFlashPage] = c[3]; break;
    case 0x4C: writeFlashPage(word16(c)); break;
    case 0x4D: extAddress_ = c[2]; break;
    case 0xA0: result = eeprom[word16(c) % kEepromSize]; break;
    case 0xC0: storeEeprom(word16(c), c[3]); result = c[3]; break;
    case 0xF0: result = 0x00; break; // never busy: the waits are the programmer's
    case 0xAC:
        if (c[1] == 0x80)
            chipErase();
        break;
    default: break;
    }
    return out;
}

} // namespace avrsim
