#pragma once
// The player's gear: devices read from files of the public MIDI database
// (which CC does what, what its values mean), which device listens on which
// MIDI channel, and the player's own names for CC and PC numbers. Names only
// what the files or the player name; a number nobody named stays unnamed.
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace bq {

constexpr int GEAR_CHANNELS = 16;

enum class GearKind { CC, PC };

// One labelled stretch of values from a `usage` field: "N: x" (from == to),
// "a-b: x" (the same action for every value) or "a~b: x" (continuous).
struct GearValueLabel {
    int from = 0;
    int to = 0;
    bool continuous = false;
    QString label;
    bool operator==(const GearValueLabel &o) const
    {
        return from == o.from && to == o.to && continuous == o.continuous && label == o.label;
    }
};

// One CC of a device. A CC the file lists on several rows (one per mode) is
// one control: its distinct names joined by " / ", its value labels in the
// order of the rows.
struct GearControl {
    QString section;
    QString name;
    QString description;
    int cc = -1;
    std::vector<GearValueLabel> values;
    bool operator==(const GearControl &o) const
    {
        return section == o.section && name == o.name && description == o.description && cc == o.cc
            && values == o.values;
    }
};

struct GearDevice {
    QString manufacturer;
    QString name;
    std::vector<GearControl> controls; // one per named CC, in the order of the file
    std::vector<GearValueLabel> programs; // programs the file names (a "Program Change" section without a CC)
    QString id() const; // "Manufacturer Device", as `gear list` shows it
    const GearControl *control(int cc) const;
    bool operator==(const GearDevice &o) const
    {
        return manufacturer == o.manufacturer && name == o.name && controls == o.controls && programs == o.programs;
    }
};

struct GearOwnName {
    int channel = 1;
    GearKind kind = GearKind::CC;
    int number = 0;
    QString text;
    bool operator==(const GearOwnName &o) const
    {
        return channel == o.channel && kind == o.kind && number == o.number && text == o.text;
    }
};

// The labels of `labels` that cover `value`, distinct, joined by " / ".
QString labelOf(const std::vector<GearValueLabel> &labels, int value);

// What the library keeps of every device at hand: enough to list and find it.
struct GearDeviceEntry {
    QString manufacturer;
    QString name;
    QString id; // GearDevice::id()
    int controlCount = 0;
};

// A plain value type: copied, compared, saved whole. The devices on the rig
// are kept whole, ready to name; the others packed (a whole database is
// some 14 MiB as strings, under 1 MiB packed) and unpacked when asked for.
class GearLibrary {
public:
    // "" when nothing names it. Own name first, then the device on that channel.
    QString controlName(int channel, GearKind kind, int number) const;
    // The usage label of that value of a CC of the device on the channel; "" when none.
    QString valueLabel(int channel, int cc, int value) const;
    // The device, unpacked: a copy of its own. std::nullopt when none.
    std::optional<GearDevice> device(const QString &id) const;
    bool hasDevice(const QString &id) const;
    const GearDevice *deviceOnChannel(int channel) const; // nullptr when none
    const std::vector<GearDeviceEntry> &devices() const { return entries_; } // sorted by id
    std::vector<QString> deviceIds() const;                                  // sorted
    QString channelDevice(int channel) const;                                // id or ""
    void setChannelDevice(int channel, const QString &id);                   // "" clears
    // "" removes. Channels 1 to 16, numbers 0 to 127; others are ignored.
    void setOwnName(int channel, GearKind kind, int number, const QString &text);
    QString ownName(int channel, GearKind kind, int number) const;
    const std::vector<GearOwnName> &ownNames() const { return ownNames_; } // by channel, kind, number
    void putDevice(const GearDevice &device); // replaces the one with the same id
    bool isEmpty() const { return entries_.empty() && ownNames_.empty(); }
    bool operator==(const GearLibrary &o) const;
    bool operator!=(const GearLibrary &o) const { return !(*this == o); }

private:
    int indexOf(const QString &id) const; // -1 when none
    void unpackRig(const QString &id);    // the channels that name `id` get it whole

    std::vector<GearDeviceEntry> entries_;
    std::vector<QByteArray> packed_; // beside entries_
    QString channels_[GEAR_CHANNELS];
    std::shared_ptr<const GearDevice> rig_[GEAR_CHANNELS]; // the device of each channel, whole
    std::vector<GearOwnName> ownNames_;
};

} // namespace bq
