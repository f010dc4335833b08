#include "gear_library.h"

#include <QStringList>
#include <algorithm>
#include <tuple>

namespace bq {

namespace {

bool validChannel(int channel) { return channel >= 1 && channel <= GEAR_CHANNELS; }

auto ownKey(const GearOwnName &n) { return std::make_tuple(n.channel, n.kind == GearKind::PC, n.number); }

} // namespace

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

QString labelOf(const std::vector<GearValueLabel> &labels, int value)
{
    QStringList found;
    for (const GearValueLabel &l : labels)
        if (value >= l.from && value <= l.to && !found.contains(l.label))
            found << l.label;
    return found.join(QStringLiteral(" / "));
}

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

const GearDevice *GearLibrary::device(const QString &id) const
{
    const auto it = std::lower_bound(devices_.begin(), devices_.end(), id,
                                     [](const GearDevice &d, const QString &key) { return d.id() < key; });
    return it != devices_.end() && it->id() == id ? &*it : nullptr;
}

const GearDevice *GearLibrary::deviceOnChannel(int channel) const
{
    return validChannel(channel) && !channels_[channel - 1].isEmpty() ? device(channels_[channel - 1]) : nullptr;
}

std::vector<QString> GearLibrary::deviceIds() const
{
    std::vector<QString> ids;
    for (const GearDevice &d : devices_)
        ids.push_back(d.id());
    return ids;
}

QString GearLibrary::channelDevice(int channel) const
{
    return validChannel(channel) ? channels_[channel - 1] : QString();
}

void GearLibrary::setChannelDevice(int channel, const QString &id)
{
    if (validChannel(channel))
        channels_[channel - 1] = id;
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
        ownNames_.insert(it, entry);
    }
}

void GearLibrary::putDevice(GearDevice device)
{
    const QString id = device.id();
    const auto it = std::lower_bound(devices_.begin(), devices_.end(), id,
                                     [](const GearDevice &d, const QString &key) { return d.id() < key; });
    if (it != devices_.end() && it->id() == id)
        *it = std::move(device);
    else
        devices_.insert(it, std::move(device));
}

bool GearLibrary::operator==(const GearLibrary &o) const
{
    return devices_ == o.devices_ && std::equal(std::begin(channels_), std::end(channels_), std::begin(o.channels_))
        && ownNames_ == o.ownNames_;
}

} // namespace bq
