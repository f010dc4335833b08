#pragma once
// The MIDI window: what arrives at the chosen input, in words, by the gear's
// names and traced to the buttons that send it; and a PC or CC tried on the
// gear from the computer. Not modal. Ports are opened only while it is shown.
#include "gear/command_gear_words.h"
#include "midi/midi_describe.h"
#include "transfer/midi_ports.h"
#include "actions/midi_monitor_model.h"

#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QSpinBox;
class QTimer;

namespace bq {

class Document;
class GearNames;
class Selection;

class MidiWindow : public QWidget {
    Q_OBJECT
public:
    // `showButtons` brings the Buttons tab into view before a button is selected.
    MidiWindow(Document &document, Selection &selection, GearNames &gear, std::function<void()> showButtons,
               QWidget *parent);
    ~MidiWindow() override;

    // The ports as listed now, the lists and the open ports following them.
    void refreshPorts();
    // Beside `editor` where the screen has room, else over it; whole on the screen.
    void placeBeside(const QWidget &editor);
    // Fills the try part from what a command row sends, when it is a PC or CC.
    void tryTarget(const GearTarget &target);

    MidiMonitorModel &monitorModel() { return *model; }

    QComboBox *inputList = nullptr;
    QComboBox *outputList = nullptr;
    QLabel *status = nullptr;
    QLabel *hint = nullptr;
    QListView *monitor = nullptr;
    QLabel *droppedLabel = nullptr;
    QCheckBox *follow = nullptr;
    QCheckBox *timing = nullptr;
    QPushButton *nameThis = nullptr;
    QPushButton *clear = nullptr;
    QPushButton *copy = nullptr;
    QComboBox *kind = nullptr;
    QSpinBox *channel = nullptr;
    QSpinBox *number = nullptr;
    QSpinBox *value = nullptr;
    QPushButton *send = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPorts();
    void buildMonitor();
    void buildTry();
    void fillList(QComboBox *list, bool input);
    void inputChosen();
    void outputChosen();
    void openInput();
    void openOutput();
    void followPort(bool input);
    void remember();
    void received(const std::vector<midi::Message> &messages, qint64 msecs);
    void flush();
    void redescribe();
    void selectTraced(const midi::MonitorLine &line);
    void lineActivated();
    void nameCurrentLine();
    void copyLines();
    void sendTried();
    void kindChanged();
    void say(const QString &text);

    Document &document;
    Selection &selection;
    GearNames &gear;
    std::function<void()> showButtons;
    MidiMonitorModel *model = nullptr;
    MidiInput input;
    std::unique_ptr<MidiOutput> output;
    std::vector<MidiPort> ports;
    MidiChoice choice;
    // A port said to be gone, so it is said once and its return is told.
    bool inputGone = false;
    bool outputGone = false;
    std::deque<MidiMonitorModel::Arrived> pending;
    QTimer *flushTimer = nullptr;
    QTimer *pollTimer = nullptr;
};

} // namespace bq
