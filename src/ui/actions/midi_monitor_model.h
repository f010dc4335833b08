#pragma once
// The monitor's lines, newest last, for a list view. A flood must not grow
// the window without bound nor make it slow: the model keeps the newest
// `capacity` messages, counts what it let go, and puts a message into words
// (and traces it) only when a line is shown, copied or followed.
#include "midi/midi_describe.h"

#include <QAbstractListModel>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace bq {

class MidiMonitorModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kDefaultCapacity = 5000;
    using Describe = std::function<midi::MonitorLine(const midi::Message &, qint64 msecs)>;
    struct Arrived {
        midi::Message message;
        qint64 msecs = 0;
    };
    explicit MidiMonitorModel(Describe describe, int capacity = kDefaultCapacity, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Appends in one step; the oldest lines go when more than the capacity.
    void append(std::vector<Arrived> arrived);
    // Counts lines that never got in (the caller let them go before appending them).
    void countDropped(quint64 count);
    void clear();
    // The lines are described again, with today's settings and names.
    void redescribe();

    const midi::Message &message(int row) const { return rows_[std::size_t(row)].arrived.message; }
    const midi::MonitorLine &line(int row) const;
    int capacity() const { return capacity_; }
    quint64 dropped() const { return dropped_; }

signals:
    void droppedChanged(quint64 dropped);

private:
    struct Row {
        Arrived arrived;
        mutable std::optional<midi::MonitorLine> line;
    };
    Describe describe_;
    std::deque<Row> rows_;
    int capacity_;
    quint64 dropped_ = 0;
};

} // namespace bq
