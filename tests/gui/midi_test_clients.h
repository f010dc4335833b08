#pragma once
// A JACK server of the test's own (the dummy driver: no sound card) and small
// RtMidi clients on it that play the Tavik (sending) and the gear (receiving).
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <RtMidi.h>

#include <memory>
#include <mutex>
#include <vector>

namespace bq::test {

class JackServer {
public:
    // Starts `jackd --no-realtime -n NAME -d dummy` and points this process's
    // JACK clients at it; false when jackd is missing or does not come up.
    bool start()
    {
        name = QStringLiteral("bq-midi-window-%1").arg(QCoreApplication::applicationPid());
        qputenv("JACK_DEFAULT_SERVER", name.toUtf8());
        qputenv("JACK_NO_START_SERVER", "1");
        const QString jackd = QStandardPaths::findExecutable(QStringLiteral("jackd"));
        if (jackd.isEmpty())
            return false;
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.setStandardOutputFile(QProcess::nullDevice());
        server.start(jackd, {QStringLiteral("--no-realtime"), QStringLiteral("-n"), name, QStringLiteral("-d"),
                             QStringLiteral("dummy")});
        if (!server.waitForStarted(5000))
            return false;
        QProcess wait;
        wait.start(QStringLiteral("jack_wait"), {QStringLiteral("-s"), name, QStringLiteral("-w"), QStringLiteral("-t"),
                                                 QStringLiteral("10")});
        return wait.waitForFinished(15000) && wait.exitCode() == 0;
    }
    ~JackServer()
    {
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            if (!server.waitForFinished(5000))
                server.kill();
            server.waitForFinished(2000);
        }
    }
    QString name;

private:
    QProcess server;
};

// The Tavik: a JACK client with an output port the editor lists as an input.
class TestTavik {
public:
    explicit TestTavik(const char *client = "bqtest-tavik")
        : out(RtMidi::UNIX_JACK, client)
    {
        out.openVirtualPort("out");
    }
    void send(const std::vector<unsigned char> &bytes) { out.sendMessage(&bytes); }
    static QString portShown() { return QStringLiteral("bqtest-tavik:out (JACK)"); }

private:
    RtMidiOut out;
};

// The gear: a JACK client with an input port; keeps what arrives.
class TestGear {
public:
    TestGear() : in(RtMidi::UNIX_JACK, "bqtest-gear")
    {
        in.ignoreTypes(false, false, false);
        in.setCallback(&TestGear::arrived, this);
        in.openVirtualPort("in");
    }
    std::vector<std::vector<unsigned char>> messages()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return received;
    }
    static QString portShown() { return QStringLiteral("bqtest-gear:in (JACK)"); }

private:
    static void arrived(double, std::vector<unsigned char> *bytes, void *self)
    {
        auto *gear = static_cast<TestGear *>(self);
        std::lock_guard<std::mutex> lock(gear->mutex);
        gear->received.push_back(*bytes);
    }
    RtMidiIn in;
    std::mutex mutex;
    std::vector<std::vector<unsigned char>> received;
};

} // namespace bq::test
