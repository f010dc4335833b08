#pragma once
// The other ends of a MIDI test, as RtMidi clients of the test's JACK server:
// the gear (an input that keeps every message it is sent) and the Tavik (an
// output the editor listens to). Their ports are "<client>:<port>".
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QThread>

#include <RtMidi.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TestGear {
public:
    explicit TestGear(const std::string &client = "test gear")
        : in_(std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, client))
    {
        in_->ignoreTypes(false, false, false);
        in_->setCallback(&TestGear::arrived, this);
        in_->openVirtualPort("in");
    }
    ~TestGear() { in_->closePort(); }
    static QString port(const QString &client = QStringLiteral("test gear")) { return client + QStringLiteral(":in"); }

    std::vector<std::vector<std::uint8_t>> received() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    // Waits (running the event loop) until `count` messages have arrived.
    bool waitFor(std::size_t count, int msecs = 5000) const
    {
        QDeadlineTimer deadline(msecs);
        while (!deadline.hasExpired()) {
            if (received().size() >= count)
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        return received().size() >= count;
    }

private:
    static void arrived(double, std::vector<unsigned char> *bytes, void *self)
    {
        auto *gear = static_cast<TestGear *>(self);
        std::lock_guard<std::mutex> lock(gear->mutex_);
        gear->received_.emplace_back(bytes->begin(), bytes->end());
    }
    std::unique_ptr<RtMidiIn> in_;
    mutable std::mutex mutex_;
    std::vector<std::vector<std::uint8_t>> received_;
};

class TestTavik {
public:
    explicit TestTavik(const std::string &client = "test tavik")
        : out_(std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, client))
    {
        out_->openVirtualPort("out");
    }
    ~TestTavik() { out_->closePort(); }
    static QString port(const QString &client = QStringLiteral("test tavik")) { return client + QStringLiteral(":out"); }
    void send(const std::vector<std::uint8_t> &bytes) { out_->sendMessage(&bytes); }

private:
    std::unique_ptr<RtMidiOut> out_;
};
