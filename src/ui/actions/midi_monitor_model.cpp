/*
 * Keeps the newest messages for a list view up to a fixed capacity and counts the ones let go.
 * append() trims the oldest rows before it adds new ones; line() puts a message into words when
 * first asked and caches the result until redescribe() or removal of the row.
 */
#include "actions/midi_monitor_model.h"

namespace bq {

MidiMonitorModel::MidiMonitorModel(Describe describe, int capacity, QObject *parent)
    : QAbstractListModel(parent), describe_(std::move(describe)), capacity_(capacity)
{
}

int MidiMonitorModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

const midi::MonitorLine &MidiMonitorModel::line(int row) const
{
    // The row is not range-checked. The returned reference leads into the row's cache, so it must
    // not be kept past an append(), clear() or redescribe().
    const Row &r = rows_[std::size_t(row)];
    if (!r.line)
        r.line = describe_(r.arrived.message, r.arrived.msecs);
    return *r.line;
}

QVariant MidiMonitorModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole: // the whole line where the list cuts it
        return line(index.row()).toText();
    default:
        return {};
    }
}

void MidiMonitorModel::append(std::vector<Arrived> arrived)
{
    if (arrived.empty())
        return;
    const std::size_t cap = std::size_t(capacity_);
    quint64 dropped = 0;
    // Of a batch larger than the whole list only its newest lines can stay.
    if (arrived.size() > cap) {
        dropped += arrived.size() - cap;
        arrived.erase(arrived.begin(), arrived.end() - std::ptrdiff_t(cap));
    }
    // With a capacity of 5000, 4990 rows and 30 arriving, the overflow is 20: rows 0 to 19 go and
    // the new ones start at row 4980.
    const std::size_t overflow = rows_.size() + arrived.size() > cap ? rows_.size() + arrived.size() - cap : 0;
    if (overflow > 0) {
        beginRemoveRows({}, 0, int(overflow) - 1);
        rows_.erase(rows_.begin(), rows_.begin() + std::ptrdiff_t(overflow));
        endRemoveRows();
        dropped += overflow;
    }
    const int first = int(rows_.size());
    beginInsertRows({}, first, first + int(arrived.size()) - 1);
    for (Arrived &a : arrived)
        rows_.push_back({std::move(a), std::nullopt});
    endInsertRows();
    // Both kinds of loss are reported in one signal, after the rows are in place.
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
    rows_.clear();
    endResetModel();
    dropped_ = 0;
    emit droppedChanged(0);
}

void MidiMonitorModel::redescribe()
{
    for (Row &r : rows_)
        r.line.reset();
    if (!rows_.empty())
        emit dataChanged(index(0), index(int(rows_.size()) - 1), {Qt::DisplayRole});
}

} // namespace bq
