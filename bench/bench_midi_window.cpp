// The MIDI window under load, offscreen, against a JACK server of its own:
// a test Tavik sends 10,000 messages a second for 10 seconds, and among
// them every 50 ms a probe; each probe's time from its send to its line in
// the monitor (and to the monitor's next paint after that). Memory is taken
// before and after the flood.
#include "bench_clock.h"
#include "jack_server.h"
#include "midi_test_client.h"
#include "actions/midi_monitor_model.h"
#include "actions/midi_window.h"
#include "main_window.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

using namespace bq;
using Clock = std::chrono::steady_clock;

namespace {

// Picks a value by rank, without interpolation. Of 200 values, 0.5 takes index 100 and 0.95 index
// 190; 1.0 would give index 200, one past the end, so it is held to 199. The vector comes by
// value, so sorting leaves the caller's order alone.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

// A probe: channel 16, CC 119, its number in the value.
bool isProbe(const midi::Message &m) { return m.channel() == 16 && m.data1() == 119; }

// Only notes that a paint event came by. The flag is never cleared here: the rowsInserted handler
// in main does that, so that a paint from before the new lines doesn't count for them.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        // False passes the event on, so the viewport still paints.
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    // Set before the application exists, so that settings looked up through XDG come from an empty
    // folder of this run and not from the user's own.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    JackServer jack;
    // Without a JACK server there is nothing to measure, which is not a failure: the status is 0.
    // The checks further down return 1.
    if (!jack.ready()) {
        std::printf("MIDI window under load: not measured (%s)\n", qPrintable(jack.problem()));
        return 0;
    }
    TestTavik tavik;
    const QString dir = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
    MainWindow window(Platform::current(dir));
    dialogs::setRecording(true);
    window.startUp();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "bench_midi_window: the editor's window never showed\n");
        return 1;
    }
    QTest::keyClick(&window, Qt::Key_M, Qt::ControlModifier);
    auto *midi = window.findChild<MidiWindow *>();
    if (!midi) {
        std::printf("MIDI window under load: not measured (Ctrl+M opened no window)\n");
        return 1;
    }
    const QString port = TestTavik::port() + QStringLiteral(" (JACK)");
    if (!QTest::qWaitFor([&] { return midi->inputList->findText(port) >= 0; }, 10000)) {
        std::printf("MIDI window under load: not measured (the test Tavik's port never showed)\n");
        return 1;
    }
    midi->inputList->setCurrentIndex(midi->inputList->findText(port));
    // setCurrentIndex() alone does not emit activated(), which Qt keeps for a user's choice, so it
    // is emitted by hand.
    emit midi->inputList->activated(midi->inputList->currentIndex());
    QTest::qWait(200);
    const long before = bench::residentKiB();

    // Guards sent, which the sender thread fills while the rowsInserted handler empties it.
    std::mutex mutex;
    std::deque<std::pair<int, Clock::time_point>> sent; // probes on their way
    std::vector<double> toLine, toPaint;
    std::vector<std::pair<int, Clock::time_point>> awaitingPaint;
    PaintWatch watch;
    midi->monitor->viewport()->installEventFilter(&watch);
    MidiMonitorModel &model = midi->monitorModel();
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex &, int first, int last) {
        const auto now = Clock::now();
        for (int r = first; r <= last; ++r) {
            const midi::Message &m = model.message(r);
            if (!isProbe(m))
                continue;
            std::lock_guard<std::mutex> lock(mutex);
            // The value byte holds the probe's number modulo 128, so probe 130 arrives as 2.
            // Probes are queued in sending order, so those ahead of the match never arrived: if 4
            // comes in while 3 is at the front, 3 is thrown away and 4 is timed.
            while (!sent.empty() && (sent.front().first % 128) != m.data2())
                sent.pop_front(); // lost on the way: not counted
            if (sent.empty())
                continue;
            toLine.push_back(std::chrono::duration<double, std::milli>(now - sent.front().second).count());
            awaitingPaint.push_back(sent.front());
            sent.pop_front();
        }
        // From here only a later paint counts for the probes waiting in awaitingPaint.
        watch.painted = false;
    });

    // 10 messages every millisecond; every 50th millisecond one of them a probe.
    constexpr int seconds = 10;
    std::atomic<bool> done{false};
    std::thread sender([&] {
        auto next = Clock::now();
        for (int ms = 0; ms < seconds * 1000; ++ms) {
            for (int i = 0; i < 10; ++i) {
                // One probe each 50 ms over 10,000 ms makes 200, numbered 0 to 199.
                if (i == 0 && ms % 50 == 0) {
                    const int probe = ms / 50;
                    {
                        // Queued before it is sent, or its line could appear while sent still
                        // lacks the entry. The lock ends with this block, so it is not held during
                        // the send.
                        std::lock_guard<std::mutex> lock(mutex);
                        sent.emplace_back(probe, Clock::now());
                    }
                    tavik.send({0xBF, 119, std::uint8_t(probe % 128)});
                } else {
                    // The filler goes out on channel 1, so isProbe() never takes it for a probe.
                    tavik.send({0x90, std::uint8_t((ms + i) % 128), 0x40});
                }
            }
            // The wake-up times are fixed steps from the start, so a late millisecond is made up
            // for and does not slow the whole flood.
            next += std::chrono::milliseconds(1);
            std::this_thread::sleep_until(next);
        }
        done = true;
    });
    long peak = before;
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (watch.painted && !awaitingPaint.empty()) {
            // Taken after processEvents() has returned, so the time includes whatever that pass
            // handled after the paint.
            const auto now = Clock::now();
            for (const auto &p : awaitingPaint)
                toPaint.push_back(std::chrono::duration<double, std::milli>(now - p.second).count());
            awaitingPaint.clear();
        }
        // Sampled once per pass of the loop.
        peak = std::max(peak, bench::residentKiB());
    }
    sender.join();
    // Gives messages still on their way time to reach the monitor before memory and lines are
    // counted.
    QTest::qWait(300);
    const long after = bench::residentKiB();
    std::printf("MIDI window at 10,000 messages/s for %d s (offscreen, JACK dummy driver): %zu of %d probes shown; "
                "send to monitor line median %.1f ms, 95th percentile %.1f ms, most %.1f ms; "
                "to the monitor's next paint median %.1f ms, 95th percentile %.1f ms\n",
                seconds, toLine.size(), seconds * 20, percentile(toLine, 0.5), percentile(toLine, 0.95),
                percentile(toLine, 1.0), percentile(toPaint, 0.5), percentile(toPaint, 0.95));
    std::printf("MIDI window memory: %.1f MiB before the flood, %.1f MiB at most during it, %.1f MiB after; "
                "%d lines kept, %llu dropped\n",
                before / 1024.0, peak / 1024.0, after / 1024.0, model.rowCount(),
                static_cast<unsigned long long>(model.dropped()));
    return 0;
}
