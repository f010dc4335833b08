/*
 * Keeps devices packed and sorted by id, and answers what a controller or program number is called
 * on a channel. entries_ and packed_ run in parallel, so one index, found by binary search, serves
 * both. rig_ holds the unpacked device of each channel and is derived from channels_ and packed_:
 * setChannelDevice and putDevice both refill it through unpackRig. Name lookups read rig_ and the
 * sorted ownNames_, so they never unpack anything.
 */
#include "gear_library.h"
#include "gear_packing.h"

#include <QStringList>
#include <algorithm>
#include <tuple>

namespace bq {

namespace {

bool validChannel(int channel) { return channel >= 1 && channel <= GEAR_CHANNELS; }

// The one sort key of ownNames_; searches and inserts must both use it. False sorts before true,
// so on a channel CC 74 comes before PC 3.
auto ownKey(const GearOwnName &n) { return std::make_tuple(n.channel, n.kind == GearKind::PC, n.number); }

} // namespace

// The sort and lookup key of the library. "Acme" and "Box" give "Acme Box"; with one part empty
// the other stands alone, without a stray space.
QString GearDevice::id() const
{
    if (manufacturer.isEmpty())
        return name;
    if (name.isEmpty())
        return manufacturer;
    return manufacturer + QLatin1Char(' ') + name;
}

const GearControl *GearDevice::control(int cc) const
{
    for (const GearControl &c : controls)
        if (c.cc == cc)
            return &c;
    return nullptr;
}

// Ranges include both ends and may overlap: with 0 to 127 "Mix" and 64 to 127 "On", value 100
// gives "Mix / On" and value 10 gives "Mix".
QString labelOf(const std::vector<GearValueLabel> &labels, int value)
{
    QStringList found;
    for (const GearValueLabel &l : labels)
        if (value >= l.from && value <= l.to && !found.contains(l.label))
            found << l.label;
    return found.join(QStringLiteral(" / "));
}

// The own name is looked up before the device, so it also works on a channel that has none.
QString GearLibrary::controlName(int channel, GearKind kind, int number) const
{
    const QString own = ownName(channel, kind, number);
    if (!own.isEmpty())
        return own;
    const GearDevice *d = deviceOnChannel(channel);
    if (!d)
        return {};
    if (kind == GearKind::PC)
        return labelOf(d->programs, number);
    const GearControl *c = d->control(number);
    return c ? c->name : QString();
}

QString GearLibrary::valueLabel(int channel, int cc, int value) const
{
    const GearDevice *d = deviceOnChannel(channel);
    const GearControl *c = d ? d->control(cc) : nullptr;
    return c ? labelOf(c->values, value) : QString();
}

int GearLibrary::indexOf(const QString &id) const
{
    // The search stops at the first id not below the wanted one, which may be another id or the
    // end; hence the equality test.
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                                     [](const GearDeviceEntry &e, const QString &key) { return e.id < key; });
    return it != entries_.end() && it->id == id ? int(it - entries_.begin()) : -1;
}

std::optional<GearDevice> GearLibrary::device(const QString &id) const
{
    // A device already whole on the rig is copied from there, which spares unpacking. The null
    // test matters because a channel may name an id the library does not hold.
    for (int c = 0; c < GEAR_CHANNELS; ++c)
        if (rig_[c] && channels_[c] == id)
            return *rig_[c];
    const int i = indexOf(id);
    if (i < 0)
        return std::nullopt;
    return unpackDevice(packed_[size_t(i)]);
}

bool GearLibrary::hasDevice(const QString &id) const { return indexOf(id) >= 0; }

// The library owns the result. Don't keep the pointer past a setChannelDevice or putDevice, even
// for another channel: naming the same device there replaces the shared object on both.
const GearDevice *GearLibrary::deviceOnChannel(int channel) const
{
    return validChannel(channel) ? rig_[channel - 1].get() : nullptr;
}

std::vector<QString> GearLibrary::deviceIds() const
{
    std::vector<QString> ids;
    ids.reserve(entries_.size());
    for (const GearDeviceEntry &e : entries_)
        ids.push_back(e.id);
    return ids;
}

QString GearLibrary::channelDevice(int channel) const
{
    return validChannel(channel) ? channels_[channel - 1] : QString();
}

void GearLibrary::setChannelDevice(int channel, const QString &id)
{
    if (!validChannel(channel))
        return;
    // The id is kept even when no such device is present; a later putDevice with that id fills the
    // channel.
    channels_[channel - 1] = id;
    // unpackRig returns at once for an empty id, so without this reset a cleared channel would go
    // on naming from its old device.
    rig_[channel - 1].reset();
    unpackRig(id);
}

void GearLibrary::unpackRig(const QString &id)
{
    if (id.isEmpty())
        return;
    const int i = indexOf(id);
    std::shared_ptr<const GearDevice> whole;
    // Unpacking waits for the first channel that names the id, so a device off the rig costs
    // nothing here. For an unknown id the channels get null.
    for (int c = 0; c < GEAR_CHANNELS; ++c) {
        if (channels_[c] != id)
            continue;
        // Channels that name one device share it whole.
        if (!whole && i >= 0)
            whole = std::make_shared<const GearDevice>(unpackDevice(packed_[size_t(i)]));
        rig_[c] = whole;
    }
}

QString GearLibrary::ownName(int channel, GearKind kind, int number) const
{
    const GearOwnName key{channel, kind, number, {}};
    const auto it = std::lower_bound(ownNames_.begin(), ownNames_.end(), key,
                                     [](const GearOwnName &a, const GearOwnName &b) { return ownKey(a) < ownKey(b); });
    return it != ownNames_.end() && ownKey(*it) == ownKey(key) ? it->text : QString();
}

void GearLibrary::setOwnName(int channel, GearKind kind, int number, const QString &text)
{
    if (!validChannel(channel) || number < 0 || number > 127)
        return;
    // Text of blanks alone trims to empty and so removes the name.
    const GearOwnName entry{channel, kind, number, text.trimmed()};
    const auto it = std::lower_bound(ownNames_.begin(), ownNames_.end(), entry,
                                     [](const GearOwnName &a, const GearOwnName &b) { return ownKey(a) < ownKey(b); });
    const bool present = it != ownNames_.end() && ownKey(*it) == ownKey(entry);
    if (entry.text.isEmpty()) {
        if (present)
            ownNames_.erase(it);
    } else if (present) {
        it->text = entry.text;
    } else {
        // Inserting at the lower bound keeps ownNames_ sorted, as the binary searches require.
        ownNames_.insert(it, entry);
    }
}

void GearLibrary::putDevice(const GearDevice &device)
{
    GearDeviceEntry entry{device.manufacturer, device.name, device.id(), int(device.controls.size())};
    QByteArray packed = packDevice(device);
    packed.squeeze();
    const int at = indexOf(entry.id);
    if (at >= 0) {
        entries_[size_t(at)] = std::move(entry);
        packed_[size_t(at)] = std::move(packed);
    } else {
        const auto it = std::lower_bound(entries_.begin(), entries_.end(), entry.id,
                                         [](const GearDeviceEntry &e, const QString &key) { return e.id < key; });
        // The offset is taken from entries_ before that vector grows, since its insert invalidates
        // the iterator. Both inserts land at the same index.
        packed_.insert(packed_.begin() + (it - entries_.begin()), std::move(packed));
        entries_.insert(it, std::move(entry));
    }
    // Worked out anew because entry has been moved from. The old whole copies are dropped before
    // the new one is unpacked.
    const QString id = device.id();
    for (int c = 0; c < GEAR_CHANNELS; ++c)
        if (channels_[c] == id)
            rig_[c].reset();
    unpackRig(id);
}

// rig_ is not compared, as it follows from the channel ids and the packed bytes.
bool GearLibrary::operator==(const GearLibrary &o) const
{
    // Packing is deterministic: equal devices pack to equal bytes.
    return packed_ == o.packed_ && deviceIds() == o.deviceIds()
        && std::equal(std::begin(channels_), std::end(channels_), std::begin(o.channels_)) && ownNames_ == o.ownNames_;
}

} // namespace bq
