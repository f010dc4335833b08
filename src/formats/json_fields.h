#pragma once
// What our JSON formats share: the hand-written output that keeps fields in
// the order a reader expects, and a strict reader that checks one value at
// one path at a time and keeps the first problem ("buttons[3].cc: 300 is not
// 0..255"). The settings, page and button files all read and write buttons
// through here, so a button means the same in each.
#include "model/model.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

namespace bq::json {

constexpr int kButtonNameChars = 4;
constexpr int kPageNameChars = 12;
constexpr int kPedrinNameChars = 8;

// ---- Writing.
QString string(const QString &text);
QString field(const char *name, const QString &value);
QString field(const char *name, int value);
QString command(const Cmd &cmd);
// A button's own fields: name, led, group, steps, then the six commands one a
// line at `indent`, as the settings format writes them.
QString buttonFields(const IA &ia, const QString &indent);

// ---- Reading.
class Reader {
public:
    QString problem;
    bool failed() const { return !problem.isEmpty(); }
    void fail(const QString &path, const QString &why);

    // The object at `path` with exactly these fields.
    bool object(const QJsonValue &value, const QString &path, const QStringList &fields);
    std::optional<QJsonArray> array(const QJsonValue &value, const QString &path, int size);
    int number(const QJsonValue &value, const QString &path, int min = 0, int max = 255);
    bool boolean(const QJsonValue &value, const QString &path);
    QString name(const QJsonValue &value, const QString &path, int chars);
    // A text that must be one of `choices`; returns its position.
    int choice(const QJsonValue &value, const QString &path, const QStringList &choices);
    // A number that the position in its list fixes.
    void position(const QJsonValue &value, const QString &path, int expected);
    // A colour by its name.
    int colour(const QJsonValue &value, const QString &path);
    // A command object; a `code` up to `maxCode`.
    Cmd command(const QJsonValue &value, const QString &path, int maxCode);
    // The fields buttonFields() writes, from `o` (whose field list the caller checked).
    void buttonFields(const QJsonObject &o, const QString &path, IA &ia);

    // The whole document: JSON, an object with exactly `fields`, of this
    // format and version. Nothing when it is not (the problem says why).
    std::optional<QJsonObject> document(const QByteArray &json, const QStringList &fields, const char *format,
                                        int version);

    static QString join(const QString &path, const QString &f);
    static QString at(const QString &path, int i);
    static QString shown(const QJsonValue &value);
};

// The names of a button's own fields, in their order.
QStringList buttonFieldNames();

} // namespace bq::json
