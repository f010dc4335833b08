#include "midi_ports.h"

#include <QDateTime>
#include <QFile>
#include <QMetaObject>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>

#include <RtMidi.h>
#ifdef BQ_HAVE_JACK
#include <jack/jack.h>
#endif

#include <algorithm>
#include <atomic>
#include <functional>
#include <iostream>
#include <sstream>
#include <deque>
#include <mutex>

namespace bq {

namespace {

const char *const kClientName = "Brisko Quarnel";

struct SystemName {
    RtMidi::Api api;
    const char *name;
};
const SystemName kSystems[] = {
    {RtMidi::LINUX_ALSA, "ALSA"},
    {RtMidi::UNIX_JACK, "JACK"},
    {RtMidi::WINDOWS_MM, "Windows MM"},
    {RtMidi::MACOSX_CORE, "CoreMIDI"},
};

QString systemName(RtMidi::Api api)
{
    for (const SystemName &s : kSystems)
        if (s.api == api)
            return QLatin1String(s.name);
    return {};
}

RtMidi::Api systemApi(const QString &name)
{
    for (const SystemName &s : kSystems)
        if (name == QLatin1String(s.name))
            return s.api;
    return RtMidi::UNSPECIFIED;
}

// RtMidi's errors come here instead of its own printing; an open call that
// fails leaves its text for the caller.
void keepError(RtMidiError::Type type, const std::string &text, void *userData)
{
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING || !userData)
        return;
    *static_cast<QString *>(userData) = QString::fromStdString(text);
}

// RtMidi warns on std::cerr while it is being made, before an error
// callback can be given ("JACK server not running?"): those words go here.
class QuietRtMidi {
public:
    QuietRtMidi() : previous_(std::cerr.rdbuf(sink_.rdbuf())) {}
    ~QuietRtMidi() { std::cerr.rdbuf(previous_); }
    QuietRtMidi(const QuietRtMidi &) = delete;
    QuietRtMidi &operator=(const QuietRtMidi &) = delete;

private:
    std::ostringstream sink_;
    std::streambuf *previous_;
};

#ifdef BQ_HAVE_JACK
void quietJack(const char *) {}
#endif

// The MIDI system libraries speak on stderr about a system that is not
// there; a missing one is normal here. A JACK server is never started just
// to list its ports.
void quietSystems()
{
    static const bool done = [] {
        if (!qEnvironmentVariableIsSet("JACK_NO_START_SERVER"))
            qputenv("JACK_NO_START_SERVER", "1");
#ifdef BQ_HAVE_JACK
        jack_set_error_function(quietJack);
        jack_set_info_function(quietJack);
#endif
        return true;
    }();
    Q_UNUSED(done)
}

#ifdef BQ_HAVE_JACK
// RtMidi's JACK output makes a new ring buffer each time it tries to reach a
// server that is not there and frees only the last: asked every second or so
// by the MIDI window, it would grow without end. So JACK is used only when a
// server answers.
bool jackServerAnswers()
{
    jack_client_t *probe = jack_client_open("Brisko Quarnel probe", JackNoStartServer, nullptr);
    if (!probe)
        return false;
    jack_client_close(probe);
    return true;
}
#endif

bool systemPresent(RtMidi::Api api)
{
    // Without the sequencer device, ALSA would only complain.
    if (api == RtMidi::LINUX_ALSA)
        return QFile::exists(QStringLiteral("/dev/snd/seq"));
#ifdef BQ_HAVE_JACK
    if (api == RtMidi::UNIX_JACK)
        return jackServerAnswers();
#endif
    return systemApi(systemName(api)) != RtMidi::UNSPECIFIED;
}

template <class Rt>
void collect(RtMidi::Api api, bool input, std::vector<MidiPort> &ports)
{
    try {
        QString error;
        const QuietRtMidi quiet;
        Rt rt(api, kClientName);
        rt.setErrorCallback(keepError, &error);
        const unsigned count = rt.getPortCount();
        for (unsigned i = 0; i < count; ++i) {
            const QString name = QString::fromStdString(rt.getPortName(i));
            if (!name.isEmpty())
                ports.push_back({systemName(api), name, input});
        }
    } catch (const RtMidiError &) {
        // The system is compiled in but not running here.
    }
}

std::vector<RtMidi::Api> presentSystems()
{
    quietSystems();
    std::vector<RtMidi::Api> apis;
    RtMidi::getCompiledApi(apis);
    apis.erase(std::remove_if(apis.begin(), apis.end(), [](RtMidi::Api api) { return !systemPresent(api); }),
               apis.end());
    return apis;
}

// ALSA adds "client:port" numbers that change when a device is plugged in
// again; a remembered name still finds its port without them.
QString withoutNumbers(const QString &name)
{
    static const QRegularExpression numbers(QStringLiteral("\\s+\\d+:\\d+$"));
    return QString(name).remove(numbers);
}

template <class Rt>
bool openByName(Rt &rt, const MidiPort &port, const char *ourName, QString *error)
{
    const unsigned count = rt.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        if (QString::fromStdString(rt.getPortName(i)) != port.name)
            continue;
        rt.openPort(i, ourName);
        if (rt.isPortOpen())
            return true;
        break;
    }
    if (error && error->isEmpty())
        *error = QStringLiteral("%1 is not there (any more)").arg(port.display());
    return false;
}

QString noChoiceFromEmpty(const QString &value) { return value.trimmed(); }

} // namespace

QString noMidiPortsHint()
{
    return QStringLiteral("Connect a USB MIDI interface: the Tavik's MIDI OUT to the interface's MIDI IN, "
                          "the interface's MIDI OUT to your gear's MIDI IN.");
}

QString MidiPort::display() const { return QStringLiteral("%1 (%2)").arg(name, system); }

std::vector<MidiPort> listMidiPorts()
{
    std::vector<MidiPort> ports;
    for (RtMidi::Api api : presentSystems()) {
        collect<RtMidiIn>(api, true, ports);
        collect<RtMidiOut>(api, false, ports);
    }
    std::stable_partition(ports.begin(), ports.end(), [](const MidiPort &p) { return p.input; });
    return ports;
}

MidiPortMatch findMidiPort(const std::vector<MidiPort> &ports, const QString &typed, bool input)
{
    MidiPortMatch match;
    std::vector<MidiPort> side;
    for (const MidiPort &p : ports)
        if (p.input == input)
            side.push_back(p);
    const QString want = typed.trimmed();
    // Best first: the whole name, the name as shown, the name without ALSA's
    // numbers, then a part of the name that fits one port only.
    const std::vector<std::function<bool(const MidiPort &)>> tests = {
        [&](const MidiPort &p) { return p.name == want; },
        [&](const MidiPort &p) { return p.display() == want; },
        [&](const MidiPort &p) { return withoutNumbers(p.name) == withoutNumbers(want); },
        [&](const MidiPort &p) { return p.display().contains(want, Qt::CaseInsensitive); },
    };
    const QString side_word = input ? QStringLiteral("input") : QStringLiteral("output");
    if (!want.isEmpty()) {
        for (const auto &test : tests) {
            std::vector<MidiPort> fits;
            std::copy_if(side.begin(), side.end(), std::back_inserter(fits), test);
            if (fits.size() == 1) {
                match.found = true;
                match.port = fits.front();
                return match;
            }
            if (fits.size() > 1) {
                QStringList names;
                for (const MidiPort &p : fits)
                    names << QStringLiteral("  ") + p.display();
                match.error = QStringLiteral("'%1' fits several MIDI %2s:\n%3")
                                  .arg(want, side_word, names.join(QLatin1Char('\n')));
                return match;
            }
        }
    }
    QStringList names;
    for (const MidiPort &p : side)
        names << QStringLiteral("  ") + p.display();
    match.error = QStringLiteral("No MIDI %1 is named '%2'.").arg(side_word, want);
    match.error += names.isEmpty() ? QStringLiteral(" There are no MIDI %1s.").arg(side_word)
                                   : QStringLiteral(" The MIDI %1s:\n%2").arg(side_word, names.join(QLatin1Char('\n')));
    return match;
}

MidiChoice rememberedMidiChoice(const QSettings &settings)
{
    MidiChoice choice;
    choice.input = noChoiceFromEmpty(settings.value(QStringLiteral("midi/input")).toString());
    choice.output = noChoiceFromEmpty(settings.value(QStringLiteral("midi/output")).toString());
    choice.follow = settings.value(QStringLiteral("midi/follow"), true).toBool();
    if (qEnvironmentVariableIsSet("BQ_MIDI_IN")) {
        choice.input = qEnvironmentVariable("BQ_MIDI_IN");
        choice.inputFromEnvironment = true;
    }
    if (qEnvironmentVariableIsSet("BQ_MIDI_OUT")) {
        choice.output = qEnvironmentVariable("BQ_MIDI_OUT");
        choice.outputFromEnvironment = true;
    }
    return choice;
}

void rememberMidiChoice(QSettings &settings, const MidiChoice &choice)
{
    // A name from the environment is not the user's choice: it is not kept.
    if (!choice.inputFromEnvironment)
        settings.setValue(QStringLiteral("midi/input"), choice.input);
    if (!choice.outputFromEnvironment)
        settings.setValue(QStringLiteral("midi/output"), choice.output);
    settings.setValue(QStringLiteral("midi/follow"), choice.follow);
}

// JACK takes a new connection into its graph, and sends what was queued,
// only in its next cycles: a message sent at once, or a port closed at once
// after sending, would be lost while reported as sent; an input would miss
// what arrives right after it says it listens.
constexpr unsigned long kJackSettleMsecs = 100;

// ---- Input.

// The queue between RtMidi's thread and the owner's: what does not fit is
// counted, not kept, so a flood cannot grow memory.
constexpr std::size_t kQueueLimit = 8192;

struct MidiInput::Impl {
    MidiInput *owner = nullptr;
    std::unique_ptr<RtMidiIn> rt;
    MidiPort port;
    QString error;
    std::atomic<bool> ignoreTiming{true};

    std::mutex mutex; // guards what follows
    midi::Parser parser;
    std::vector<midi::Message> parsed; // reused to spare the callback allocations
    std::deque<midi::Message> queue;
    qint64 firstArrival = 0;
    quint64 droppedCount = 0;
    bool deliveryPosted = false;

    static void arrived(double, std::vector<unsigned char> *bytes, void *userData)
    {
        static_cast<Impl *>(userData)->take(*bytes);
    }

    void take(const std::vector<unsigned char> &bytes)
    {
        std::lock_guard<std::mutex> lock(mutex);
        parsed.clear();
        parser.feed(bytes.data(), bytes.size(), parsed);
        for (midi::Message &m : parsed) {
            if (ignoreTiming && m.isTimingNoise())
                continue;
            if (queue.size() >= kQueueLimit) {
                ++droppedCount;
                continue;
            }
            if (queue.empty())
                firstArrival = QDateTime::currentMSecsSinceEpoch();
            queue.push_back(std::move(m));
        }
        if ((!queue.empty() || droppedCount) && !deliveryPosted) {
            deliveryPosted = true;
            QMetaObject::invokeMethod(owner, [this] { deliver(); }, Qt::QueuedConnection);
        }
    }

    void deliver()
    {
        std::vector<midi::Message> batch;
        qint64 when = 0;
        quint64 lost = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            batch.assign(std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.end()));
            queue.clear();
            when = firstArrival;
            lost = droppedCount;
            droppedCount = 0;
            deliveryPosted = false;
        }
        if (lost)
            emit owner->dropped(lost);
        if (!batch.empty())
            emit owner->received(batch, when);
    }
};

MidiInput::MidiInput(QObject *parent) : QObject(parent), d(std::make_unique<Impl>()) { d->owner = this; }

MidiInput::~MidiInput() { close(); }

bool MidiInput::open(const MidiPort &port, QString *error)
{
    close();
    quietSystems();
    d->error.clear();
    try {
        {
            const QuietRtMidi quiet;
            d->rt = std::make_unique<RtMidiIn>(systemApi(port.system), kClientName, 100);
        }
        d->rt->setErrorCallback(keepError, &d->error);
        // SysEx, time code and active sensing all reach the parser; clock
        // and sensing are left out after it, when asked.
        d->rt->ignoreTypes(false, false, false);
        d->rt->setCallback(&Impl::arrived, d.get());
        if (!openByName(*d->rt, port, "Brisko Quarnel in", &d->error)) {
            if (error)
                *error = d->error;
            d->rt.reset();
            return false;
        }
    } catch (const RtMidiError &e) {
        if (error)
            *error = QString::fromStdString(e.getMessage());
        d->rt.reset();
        return false;
    }
    d->port = port;
    if (systemApi(port.system) == RtMidi::UNIX_JACK)
        QThread::msleep(kJackSettleMsecs);
    return true;
}

void MidiInput::close()
{
    if (!d->rt)
        return;
    try {
        d->rt->closePort();
    } catch (const RtMidiError &) {
    }
    d->rt.reset();
    std::lock_guard<std::mutex> lock(d->mutex);
    d->parser.reset();
    d->queue.clear();
}

bool MidiInput::isOpen() const { return d->rt && d->rt->isPortOpen(); }

MidiPort MidiInput::port() const { return d->port; }

void MidiInput::setIgnoreTiming(bool ignore) { d->ignoreTiming = ignore; }

// ---- Output.

struct MidiOutput::Impl {
    std::unique_ptr<RtMidiOut> rt;
    QString error;
    bool jack = false;
    bool sentSinceOpen = false;
};

MidiOutput::MidiOutput() : d(std::make_unique<Impl>()) {}

MidiOutput::~MidiOutput() { close(); }

bool MidiOutput::open(const MidiPort &port, QString *error)
{
    close();
    quietSystems();
    d->error.clear();
    try {
        {
            const QuietRtMidi quiet;
            d->rt = std::make_unique<RtMidiOut>(systemApi(port.system), kClientName);
        }
        d->rt->setErrorCallback(keepError, &d->error);
        if (openByName(*d->rt, port, "Brisko Quarnel out", &d->error)) {
            d->jack = systemApi(port.system) == RtMidi::UNIX_JACK;
            d->sentSinceOpen = false;
            if (d->jack)
                QThread::msleep(kJackSettleMsecs);
            return true;
        }
    } catch (const RtMidiError &e) {
        d->error = QString::fromStdString(e.getMessage());
    }
    if (error)
        *error = d->error;
    d->rt.reset();
    return false;
}

void MidiOutput::close()
{
    if (!d->rt)
        return;
    if (d->jack && d->sentSinceOpen)
        QThread::msleep(kJackSettleMsecs);
    try {
        d->rt->closePort();
    } catch (const RtMidiError &) {
    }
    d->rt.reset();
}

bool MidiOutput::isOpen() const { return d->rt && d->rt->isPortOpen(); }

bool MidiOutput::send(const midi::Message &message, QString *error)
{
    if (!isOpen()) {
        if (error)
            *error = QStringLiteral("No MIDI output is open.");
        return false;
    }
    // A SysEx kept only in part is not the message that arrived.
    if (message.bytes.empty() || message.bytes.size() != message.length) {
        if (error)
            *error = QStringLiteral("Only whole messages are sent.");
        return false;
    }
    d->error.clear();
    try {
        d->rt->sendMessage(&message.bytes);
    } catch (const RtMidiError &e) {
        d->error = QString::fromStdString(e.getMessage());
    }
    if (!d->error.isEmpty()) {
        if (error)
            *error = d->error;
        return false;
    }
    d->sentSinceOpen = true;
    return true;
}

} // namespace bq
