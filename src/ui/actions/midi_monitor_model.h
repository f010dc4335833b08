#pragma once
// The monitor's lines, newest last, for a list view. A flood must not grow
// the window without bound nor make it slow: the model keeps the newest
// `capacity` lines and counts what it let go.
#include "midi/midi_describe.h"

#include <QAbstractListModel>
#include <deque>
#include <vector>

namespace bq {

class MidiMonitorModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kDefaultCapacity = 5000;
    explicit MidiMonitorModel(int capacity = kDefaultCapacity, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Appends in one step; the oldest lines go when more than the capacity.
    void append(std::vector<midi::MonitorLine> lines);
    // Counts lines that never got in (the caller let them go before describing them).
    void countDropped(quint64 count);
    void clear();
    // The lines again with today's settings and names (after an own name).
    template <typename Describe> void redescribe(Describe describe)
    {
        for (midi::MonitorLine &line : lines_)
            line = describe(line);
        if (!lines_.empty())
            emit dataChanged(index(0), index(int(lines_.size()) - 1), {Qt::DisplayRole});
    }

    const midi::MonitorLine &line(int row) const { return lines_[std::size_t(row)]; }
    int capacity() const { return capacity_; }
    quint64 dropped() const { return dropped_; }

signals:
    void droppedChanged(quint64 dropped);

private:
    std::deque<midi::MonitorLine> lines_;
    int capacity_;
    quint64 dropped_ = 0;
};

} // namespace bq
