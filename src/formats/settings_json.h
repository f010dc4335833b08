#pragma once
// The settings as JSON, our own versioned format:
// {"format": "brisko-quarnel-settings", "version": 1, "buttons": [...],
//  "pages": [...], "pedrin": [...], "expression": {...}, "global": {...}}.
// Reading is strict: anything that is not exactly this format is refused
// with the JSON path of the first problem.
#include "model/model.h"

#include <QByteArray>
#include <QString>

namespace bq {

extern const char *const kSettingsFormat; // "brisko-quarnel-settings"
constexpr int kSettingsFormatVersion = 1;

// Every stored setting of the model, one command object a line.
QByteArray settingsJson(const Model &model);

// Reads every stored setting from the JSON text into `model`. Returns the
// first problem ("buttons[3].commands[1].cc: 300 is not 0..255"), or an
// empty text on success; on a problem `model` is left as it was.
QString settingsFromJson(const QByteArray &json, Model &model);

} // namespace bq
