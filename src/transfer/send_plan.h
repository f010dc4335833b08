#pragma once
// What a send writes: the EEPROM pages where the image to send differs from
// what the controller holds now, handed to avrdude as an Intel HEX file
// holding only those pages. Pure functions over bytes, so the difference and
// the file are checked without a controller.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace bq {

// What a send says when nothing differs, and writes nothing.
constexpr const char *kTavikAlreadyHolds = "Tavik already holds these settings";

// The ATmega1284P writes its EEPROM in pages of 8 bytes.
constexpr int kEepromPageSize = 8;

// The bytes an Intel HEX text puts into the EEPROM, and which of them it
// holds at all: a send writes only those, so only those are compared.
struct EepromImage {
    QByteArray bytes;   // 0xFF where the text holds nothing
    QByteArray covered; // 1 where the text holds the byte, else 0
    int coveredCount() const { return int(covered.count(char(1))); }
};

// Nothing when a record is malformed, has a wrong checksum or lies beyond `size`.
std::optional<EepromImage> eepromImage(const QByteArray &hexText, int size);

// The first address the image holds where `onTavik` has another byte; -1 when none.
int firstDifference(const EepromImage &image, const QByteArray &onTavik);

struct SendPlan {
    EepromImage image;
    QByteArray fullText; // the image as a full write hands it to avrdude
    QList<int> pages;    // the page numbers that differ, ascending
    int bytes = 0;       // the bytes that differ
    bool comparedWithTavik = false; // false: planned against nothing, every byte counts as differing
    bool nothingToSend() const { return pages.isEmpty(); }
};

// Compares, page by page, the image with what Tavik holds now.
SendPlan planSend(const EepromImage &image, const QByteArray &fullText, const QByteArray &onTavik);

// The exchange file of a partial write: one data record per differing page
// at its own address, holding the image's bytes of that page, then the end
// record. avrdude 7.1 writes only these pages.
QByteArray pagesHex(const SendPlan &plan);

// What a send writes, in terms a user can check: the chip writes whole
// pages, however few of their bytes changed. "2 pages (12 bytes changed)",
// "1 page (1 byte changed)".
QString pagesChanged(int pages, int bytes);
// The same once done: "2 pages written (12 bytes changed) and verified";
// without the bytes when they are not known (bytes < 0: a full write that
// did not read what Tavik held).
QString pagesWrittenAndVerified(int pages, int bytes);

// The version avrdude names in its usage text ("avrdude version 7.1, URL:
// ..."; "avrdude: Version 6.3-20171130" with -v): major and minor, or
// nothing when the text names none.
std::optional<std::pair<int, int>> avrdudeVersion(const QString &output);
// Whether that avrdude writes only the bytes its input file holds and fills
// part-covered pages from the chip (7.1 on). Older ones fill the gaps with
// 0xFF, so an unknown version counts as old.
bool writesOnlyFileBytes(const QString &versionOutput);

} // namespace bq
