// The MIDI monitor's core under load, through a real JACK server of its own
// (dummy driver, 128-frame period: 2.7 ms): 10,000 messages a second for 10 s
// from a client playing the Tavik, each described (words, gear name, trace
// against a full set of settings) as the monitor does. Prints the time from
// a message's sending to its description (so including up to one JACK
// period before it arrives), what was dropped, and the memory before and
// after. Sent is not always received: a JACK server without real-time
// rights on a busy machine skips cycles, and their messages with them.
#include "bench_clock.h"
#include "jack_server.h"
#include "midi_test_client.h"
#include "midi/midi_describe.h"
#include "model/catalogue.h"
#include "transfer/midi_ports.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

using namespace bq;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPerSecond = 10000;
constexpr int kSeconds = 10;
constexpr int kTotal = kPerSecond * kSeconds;
constexpr int kPerTick = 100; // sent together every 10 ms

Model busyModel()
{
    Model m;
    for (int b = 0; b < MAX2; ++b)
        for (int s = 0; s < SLOTS; ++s)
            m.ias[b].cmd[s] = Cmd{s % 2 ? TYPE_CCONOFF : TYPE_CCVALUE, (b * 6 + s) % 128, s % 2 ? 1 + b % 16 : b};
    return m;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    JackServer server;
    if (!server.ready()) {
        std::printf("midi monitor: not measured (%s)\n", qPrintable(server.problem()));
        return 0;
    }
    TestTavik tavik("bench tavik");
    MidiInput input;
    QString error;
    if (!input.open(MidiPort{QStringLiteral("JACK"), TestTavik::port(QStringLiteral("bench tavik")), true}, &error)) {
        std::printf("midi monitor: not measured (%s)\n", qPrintable(error));
        return 0;
    }
    QThread::msleep(200); // the connection settles into JACK's graph
    const Model model = busyModel();
    GearLibrary library;
    library.setOwnName(1, GearKind::PC, 5, QStringLiteral("Clean"));

    std::vector<Clock::time_point> sentAt(kTotal);
    std::atomic<int> sentCount{0};
    std::vector<double> latencyMs;
    latencyMs.reserve(kTotal);
    int received = 0;
    quint64 dropped = 0;
    std::size_t traced = 0;
    long memoryHigh = 0;
    QObject::connect(&input, &MidiInput::received, [&](const std::vector<midi::Message> &batch, qint64 msecs) {
        for (const midi::Message &m : batch) {
            const midi::MonitorLine line = midi::describeMessage(m, msecs, model, library);
            traced += line.hits.size() + std::size_t(line.toText().size() > 0);
            // Each message carries its number: channel, controller and value.
            const int k = ((m.channel() - 1) << 14) | (m.data1() << 7) | m.data2();
            if (m.kind == midi::MessageKind::ControlChange && k < sentCount.load())
                latencyMs.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - sentAt[std::size_t(k)]).count());
            ++received;
        }
        memoryHigh = std::max(memoryHigh, bench::residentKiB());
    });
    QObject::connect(&input, &MidiInput::dropped, [&](quint64 n) { dropped += n; });

    const long memoryBefore = bench::residentKiB();
    std::thread sender([&] {
        auto next = Clock::now();
        for (int i = 0; i < kTotal; i += kPerTick) {
            for (int k = i; k < i + kPerTick; ++k) {
                sentAt[std::size_t(k)] = Clock::now();
                sentCount.store(k + 1);
                tavik.send({std::uint8_t(0xB0 | ((k >> 14) & 15)), std::uint8_t((k >> 7) & 127), std::uint8_t(k & 127)});
            }
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
    });
    // Ends when every message is in, or 2 s after the last was sent.
    std::atomic<bool> senderDone{false};
    Clock::time_point doneAt;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!senderDone)
            return;
        if (doneAt == Clock::time_point())
            doneAt = Clock::now();
        if (quint64(received) + dropped >= quint64(kTotal) || Clock::now() - doneAt > std::chrono::seconds(2))
            app.quit();
    });
    watch.start(100);
    std::thread ender([&] {
        sender.join();
        senderDone = true;
    });
    const auto started = Clock::now();
    app.exec();
    ender.join();
    const double sendingSeconds = std::chrono::duration<double>(doneAt - started).count();
    const long memoryAfter = bench::residentKiB();

    std::printf("midi monitor, send to description (%d messages/s for %d s through JACK): median %.2f ms, "
                "99%% %.2f ms, max %.2f ms\n",
                kPerSecond, kSeconds, percentile(latencyMs, 0.5), percentile(latencyMs, 0.99),
                percentile(latencyMs, 1.0));
    std::printf("midi monitor, the flood: %d sent in %.1f s, %d described, %llu dropped (%zu traces); resident memory "
                "%.1f MiB before, %.1f MiB at most, %.1f MiB after\n",
                kTotal, sendingSeconds, received, static_cast<unsigned long long>(dropped), traced, memoryBefore / 1024.0,
                memoryHigh / 1024.0, memoryAfter / 1024.0);
    return 0;
}
