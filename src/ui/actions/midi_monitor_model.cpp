#include "actions/midi_monitor_model.h"

namespace bq {

MidiMonitorModel::MidiMonitorModel(int capacity, QObject *parent) : QAbstractListModel(parent), capacity_(capacity) {}

int MidiMonitorModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(lines_.size());
}

QVariant MidiMonitorModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(lines_.size()))
        return {};
    const midi::MonitorLine &l = lines_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole: // the whole line where the list cuts it
        return l.toText();
    default:
        return {};
    }
}

void MidiMonitorModel::append(std::vector<midi::MonitorLine> lines)
{
    if (lines.empty())
        return;
    const std::size_t cap = std::size_t(capacity_);
    quint64 dropped = 0;
    // Of a batch larger than the whole list only its newest lines can stay.
    if (lines.size() > cap) {
        dropped += lines.size() - cap;
        lines.erase(lines.begin(), lines.end() - std::ptrdiff_t(cap));
    }
    const std::size_t overflow = lines_.size() + lines.size() > cap ? lines_.size() + lines.size() - cap : 0;
    if (overflow > 0) {
        beginRemoveRows({}, 0, int(overflow) - 1);
        lines_.erase(lines_.begin(), lines_.begin() + std::ptrdiff_t(overflow));
        endRemoveRows();
        dropped += overflow;
    }
    const int first = int(lines_.size());
    beginInsertRows({}, first, first + int(lines.size()) - 1);
    for (midi::MonitorLine &l : lines)
        lines_.push_back(std::move(l));
    endInsertRows();
    countDropped(dropped);
}

void MidiMonitorModel::countDropped(quint64 count)
{
    if (count == 0)
        return;
    dropped_ += count;
    emit droppedChanged(dropped_);
}

void MidiMonitorModel::clear()
{
    beginResetModel();
    lines_.clear();
    endResetModel();
    dropped_ = 0;
    emit droppedChanged(0);
}

} // namespace bq
