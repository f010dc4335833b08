#pragma once
// A page or a button as a small file of its own, to share a setup for an amp
// or one trick without a whole settings file: JSON in the style of the
// settings format, with its own format name and version.
//   {"format": "brisko-quarnel-page", "version": 1, "name": ..., "led": ...,
//    "buttons": [6 buttons with "switch" 1..6]}
//   {"format": "brisko-quarnel-button", "version": 1, "name": ..., "led": ...,
//    "group": ..., "steps": ..., "commands": [6 commands]}
// A page holds what Copy page copies, a button what a full Paste copies.
// Reading is strict, as for the settings: the first problem by its path.
#include "model/page_edits.h"

#include <QByteArray>
#include <QString>

namespace bq {

extern const char *const kPageFileFormat;   // "brisko-quarnel-page"
extern const char *const kButtonFileFormat; // "brisko-quarnel-button"
constexpr int kPartFileVersion = 1;
// Far more than any page file; a bigger one is refused before it is parsed.
constexpr qint64 kPartFileMaxBytes = 256 * 1024;

QByteArray pageFileJson(const PageContent &page);
QByteArray buttonFileJson(const IA &button);

// The first problem ("buttons[2].commands[0].cc: 300 is not 0..255"), or an
// empty text on success; on a problem the output is left as it was.
QString pageFromFileJson(const QByteArray &json, PageContent &page);
QString buttonFromFileJson(const QByteArray &json, IA &button);

// The "Page" and "IA On/Off" commands that name a page or a button: a load
// keeps their numbers as stored, as a paste does.
int keptReferences(const PageContent &page);
int keptReferences(const IA &button);

} // namespace bq
