#pragma once
// MIDI ports through RtMidi: every system present (ALSA sequencer and JACK
// on Linux, Windows MM, CoreMIDI); a system that is not there is skipped.
// Nothing is opened until asked.
#include "midi/midi_message.h"
#include "midi/midi_parser.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QSettings;

namespace bq {

struct MidiPort {
    QString system; // "ALSA", "JACK", "Windows MM", "CoreMIDI"
    QString name;   // as the system names it
    bool input = true;
    QString display() const; // "name (system)"
    bool operator==(const MidiPort &o) const { return system == o.system && name == o.name && input == o.input; }
};

std::vector<MidiPort> listMidiPorts(); // inputs and outputs of every system present
// What to do when there are no ports at all: the window and the command line say it alike.
QString noMidiPortsHint();

// PORT as the user typed it: a port's whole name, or a part that fits only one.
struct MidiPortMatch {
    bool found = false;
    MidiPort port;
    QString error; // "no MIDI input named ...", "... fits several: ..." with the list
};
MidiPortMatch findMidiPort(const std::vector<MidiPort> &ports, const QString &typed, bool input);

// The chosen input and output, kept for the user; BQ_MIDI_IN and BQ_MIDI_OUT
// win when set.
struct MidiChoice {
    QString input;  // a name as findMidiPort takes it; "" none
    QString output;
    bool follow = true; // select the traced button as its message arrives
    bool inputFromEnvironment = false;
    bool outputFromEnvironment = false;
};
MidiChoice rememberedMidiChoice(const QSettings &settings);
void rememberMidiChoice(QSettings &settings, const MidiChoice &choice);

// An open input. RtMidi's thread queues messages; the owner's thread gets them
// in batches. The queue is bounded: what does not fit is counted as dropped.
class MidiInput : public QObject {
    Q_OBJECT
public:
    explicit MidiInput(QObject *parent = nullptr);
    ~MidiInput() override;
    bool open(const MidiPort &port, QString *error);
    void close();
    bool isOpen() const;
    MidiPort port() const;
    void setIgnoreTiming(bool ignore); // clock and active sensing; on by default

signals:
    void received(const std::vector<bq::midi::Message> &messages, qint64 msecs);
    void dropped(quint64 count); // more arrived than the queue holds

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

class MidiOutput {
public:
    MidiOutput();
    ~MidiOutput();
    bool open(const MidiPort &port, QString *error);
    void close();
    bool isOpen() const;
    bool send(const midi::Message &message, QString *error);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace bq
