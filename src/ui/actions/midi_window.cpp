/*
 * Builds a window that lists MIDI ports, shows received messages and sends one by hand. Received
 * messages collect in pending until flush() moves them into the model and, when following, selects
 * the button behind the newest traced CC or PC. While the window is open, a poll lists the ports
 * anew, and followPort() closes a chosen port that vanished and opens it again on its return.
 * choice holds the wanted names apart from what is listed or open, so an absent port stays wanted.
 * Closing the window stops the poll and closes both ports; the next show takes them again.
 */
#include "actions/midi_window.h"
#include "actions/midi_monitor_model.h"
#include "actions/own_name_dialog.h"
#include "document/document.h"
#include "document/gear_names.h"
#include "document/selection.h"
#include "model/model.h"
#include "transfer/programmer_options.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace bq {

namespace {

// Often enough to see an interface plugged in, seldom enough to cost nothing.
constexpr int kPollMs = 1500;
// Messages are shown in batches: one repaint for many, and still well within
// the 20 ms a player notices.
constexpr int kFlushMs = 0;

const QString kNone = QStringLiteral("(none)");

QLabel *buddyLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QSpinBox *numberBox(int min, int max, int start, const char *name, const QString &spoken, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(min, max);
    box->setValue(start);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(spoken);
    return box;
}

QPushButton *button(const QString &text, const char *name, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Drops the mnemonic mark, so "C&lear" is spoken as "Clear".
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

// The editor's own ports (JACK lists them among the others): an output
// connected to its own input would show every tried message as received.
bool ownPort(const MidiPort &port) { return port.name.startsWith(QLatin1String("Brisko Quarnel")); }

bool isCcOrPc(const midi::Message &m)
{
    return m.kind == midi::MessageKind::ControlChange || m.kind == midi::MessageKind::ProgramChange;
}

} // namespace

MidiWindow::MidiWindow(Document &document, Selection &selection, GearNames &gear, std::function<void()> showButtons,
                       QWidget *parent)
    : QWidget(parent, Qt::Window), document(document), selection(selection), gear(gear),
      showButtons(std::move(showButtons)),
      model(new MidiMonitorModel(
          [this](const midi::Message &m, qint64 msecs) {
              // The model and the library are read when a line is described, not when its message
              // arrived. Words already cached go stale when either changes, which is why the
              // signals below lead to redescribe().
              return midi::describeMessage(m, msecs, this->document.model, this->gear.library());
          },
          MidiMonitorModel::kDefaultCapacity, this))
{
    setObjectName(QStringLiteral("window_midi"));
    setWindowTitle(QStringLiteral("MIDI"));
    {
        const std::unique_ptr<QSettings> settings = userSettings();
        // Has to come before buildMonitor(), which sets the follow box from choice.
        choice = rememberedMidiChoice(*settings);
    }
    auto *layout = new QVBoxLayout(this);
    buildPorts();
    buildMonitor();
    buildTry();
    // The build methods return nothing, so their groups are found by object name. The names here
    // and there must stay the same, as findChild() gives null for an unknown one.
    layout->addWidget(findChild<QGroupBox *>(QStringLiteral("group_midi_ports")));
    layout->addWidget(findChild<QGroupBox *>(QStringLiteral("group_midi_monitor")), 1);
    layout->addWidget(findChild<QGroupBox *>(QStringLiteral("group_midi_try")));
    resize(880, 560);

    flushTimer = new QTimer(this);
    // One shot per batch: with an interval of 0 it fires when the event loop is next free, and
    // whatever arrives before that joins the same batch.
    flushTimer->setSingleShot(true);
    flushTimer->setInterval(kFlushMs);
    connect(flushTimer, &QTimer::timeout, this, &MidiWindow::flush);
    pollTimer = new QTimer(this);
    pollTimer->setInterval(kPollMs);
    connect(pollTimer, &QTimer::timeout, this, &MidiWindow::refreshPorts);

    connect(&input, &MidiInput::received, this, &MidiWindow::received);
    connect(&input, &MidiInput::dropped, this, [this](quint64 count) { model->countDropped(count); });
    connect(&gear, &GearNames::changed, this, &MidiWindow::redescribe);
    // The trace follows the open settings: a load, an edit, an undo.
    connect(&document, &Document::changed, this, &MidiWindow::redescribe);
    connect(&document, &Document::restored, this, &MidiWindow::redescribe);
}

MidiWindow::~MidiWindow() = default;

void MidiWindow::buildPorts()
{
    auto *group = new QGroupBox(QStringLiteral("Ports"), this);
    group->setObjectName(QStringLiteral("group_midi_ports"));
    auto *grid = new QGridLayout(group);
    inputList = new QComboBox(group);
    inputList->setObjectName(QStringLiteral("combobox_midi_input"));
    inputList->setAccessibleName(QStringLiteral("MIDI input"));
    inputList->setToolTip(QStringLiteral("Where the Tavik's messages arrive"));
    outputList = new QComboBox(group);
    outputList->setObjectName(QStringLiteral("combobox_midi_output"));
    outputList->setAccessibleName(QStringLiteral("MIDI output"));
    outputList->setToolTip(QStringLiteral("Where a tried message goes: the gear"));
    for (QComboBox *list : {inputList, outputList}) {
        // The width follows the 30 characters set below, not the longest port name, so the layout
        // holds still as ports come and go.
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(30);
    }
    status = new QLabel(group);
    status->setObjectName(QStringLiteral("label_midi_status"));
    status->setWordWrap(true);
    status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    hint = new QLabel(noMidiPortsHint() + QStringLiteral(" The lists follow as ports come and go."), group);
    hint->setObjectName(QStringLiteral("label_midi_hint"));
    hint->setWordWrap(true);
    hint->hide();
    grid->addWidget(buddyLabel(QStringLiteral("&Input:"), inputList, group), 0, 0);
    grid->addWidget(inputList, 0, 1);
    grid->addWidget(buddyLabel(QStringLiteral("&Output:"), outputList, group), 1, 0);
    grid->addWidget(outputList, 1, 1);
    grid->addWidget(status, 2, 0, 1, 2);
    grid->addWidget(hint, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // activated comes from the user's choice alone. fillList() also sets the current index, and
    // with a signal that reports that too, a vanished port would be stored as no choice at all.
    connect(inputList, &QComboBox::activated, this, &MidiWindow::inputChosen);
    connect(outputList, &QComboBox::activated, this, &MidiWindow::outputChosen);
}

void MidiWindow::buildMonitor()
{
    auto *group = new QGroupBox(QStringLiteral("Received"), this);
    group->setObjectName(QStringLiteral("group_midi_monitor"));
    auto *box = new QVBoxLayout(group);
    monitor = new QListView(group);
    monitor->setObjectName(QStringLiteral("list_midi_monitor"));
    monitor->setAccessibleName(QStringLiteral("Received messages"));
    monitor->setModel(model);
    monitor->setSelectionMode(QAbstractItemView::ExtendedSelection);
    monitor->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every line one row high: the view need not measure thousands of them.
    monitor->setUniformItemSizes(true);
    monitor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    monitor->setToolTip(QStringLiteral("Return or a double click selects the button that sends the line's message"));
    monitor->installEventFilter(this);
    connect(monitor, &QListView::doubleClicked, this, &MidiWindow::lineActivated);
    droppedLabel = new QLabel(group);
    droppedLabel->setObjectName(QStringLiteral("label_midi_dropped"));
    connect(model, &MidiMonitorModel::droppedChanged, this, [this](quint64 dropped) {
        droppedLabel->setText(dropped == 0 ? QString()
                                           : QStringLiteral("%1 lines dropped: the monitor keeps the newest %2")
                                                 .arg(dropped)
                                                 .arg(model->capacity()));
    });

    follow = new QCheckBox(QStringLiteral("&Follow the Tavik"), group);
    follow->setObjectName(QStringLiteral("checkbutton_midi_follow"));
    follow->setAccessibleName(QStringLiteral("Follow the Tavik"));
    follow->setToolTip(QStringLiteral("Select the button that sends each message as it arrives"));
    follow->setChecked(choice.follow);
    // clicked is not emitted by setChecked(), so restoring the box above does not write the
    // settings back.
    connect(follow, &QCheckBox::clicked, this, [this](bool on) {
        choice.follow = on;
        remember();
    });
    timing = new QCheckBox(QStringLiteral("Show clock and active &sensing"), group);
    timing->setObjectName(QStringLiteral("checkbutton_midi_timing"));
    timing->setAccessibleName(QStringLiteral("Show clock and active sensing"));
    connect(timing, &QCheckBox::clicked, this, [this](bool on) { input.setIgnoreTiming(!on); });
    nameThis = button(QStringLiteral("&Name this…"), "button_midi_name_this",
                      QStringLiteral("An own name for the selected line's CC or PC"), group);
    clear = button(QStringLiteral("C&lear"), "button_midi_clear", QString(), group);
    copy = button(QStringLiteral("&Copy"), "button_midi_copy",
                  QStringLiteral("Copies the selected lines as text, or all lines when none is selected"), group);
    connect(nameThis, &QPushButton::clicked, this, &MidiWindow::nameCurrentLine);
    connect(clear, &QPushButton::clicked, this, [this] {
        // Messages still waiting for the timer go too; otherwise they would appear in the list
        // just after it was emptied.
        pending.clear();
        model->clear();
    });
    connect(copy, &QPushButton::clicked, this, &MidiWindow::copyLines);

    auto *row = new QHBoxLayout;
    row->addWidget(follow);
    row->addWidget(timing);
    row->addStretch(1);
    row->addWidget(nameThis);
    row->addWidget(clear);
    row->addWidget(copy);
    box->addWidget(monitor, 1);
    box->addWidget(droppedLabel);
    box->addLayout(row);
}

void MidiWindow::buildTry()
{
    auto *group = new QGroupBox(QStringLiteral("Try a message"), this);
    group->setObjectName(QStringLiteral("group_midi_try"));
    auto *row = new QHBoxLayout(group);
    kind = new QComboBox(group);
    kind->setObjectName(QStringLiteral("combobox_midi_kind"));
    kind->setAccessibleName(QStringLiteral("Message"));
    kind->addItems({QStringLiteral("PC"), QStringLiteral("CC")});
    channel = numberBox(1, 16, 1, "spinbox_midi_channel", QStringLiteral("Channel"), group);
    number = numberBox(0, 127, 0, "spinbox_midi_number", QStringLiteral("Number"), group);
    value = numberBox(0, 127, 127, "spinbox_midi_value", QStringLiteral("Value"), group);
    send = button(QStringLiteral("S&end"), "button_midi_send",
                  QStringLiteral("Sends the message from the computer to the chosen output"), group);
    row->addWidget(buddyLabel(QStringLiteral("&Message:"), kind, group));
    row->addWidget(kind);
    row->addWidget(buddyLabel(QStringLiteral("C&hannel:"), channel, group));
    row->addWidget(channel);
    row->addWidget(buddyLabel(QStringLiteral("N&umber:"), number, group));
    row->addWidget(number);
    row->addWidget(buddyLabel(QStringLiteral("&Value:"), value, group));
    row->addWidget(value);
    row->addStretch(1);
    row->addWidget(send);
    connect(kind, &QComboBox::activated, this, &MidiWindow::kindChanged);
    connect(send, &QPushButton::clicked, this, &MidiWindow::sendTried);
    // Brings the value field in line with the starting kind: PC is first in the list, so the field
    // starts disabled.
    kindChanged();
}

void MidiWindow::placeBeside(const QWidget &editor)
{
    const QScreen *screen = editor.screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect beside = editor.frameGeometry();
    // Not yet shown, this window has no frame: the editor's is the same kind.
    const QSize frame = editor.frameGeometry().size() - editor.geometry().size();
    // move() places the frame but resize() sets the inner size, so the sum is done with the whole
    // window and the frame is taken off again for resize(). Bounding it by the screen also keeps
    // the limits of the clamps below in order.
    const QSize whole = (size() + frame).boundedTo(room.size());
    resize(whole - frame);
    // QRect::right() is the last pixel inside, hence the +1. With a screen from 0 to 1919, an
    // editor frame at 100 that is 1000 wide and a whole width of 890, x starts at 1100; 1990 is
    // past 1920, so the left side gives -790, and the clamp makes that 0.
    QPoint at(beside.right() + 1, beside.top());
    if (at.x() + whole.width() > room.right() + 1)
        at.setX(beside.left() - whole.width());
    at.setX(std::clamp(at.x(), room.left(), room.right() + 1 - whole.width()));
    at.setY(std::clamp(at.y(), room.top(), room.bottom() + 1 - whole.height()));
    move(at);
}

void MidiWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimizing; the
    // poll is still running then.
    if (event->spontaneous())
        return;
    refreshPorts();
    pollTimer->start();
}

void MidiWindow::closeEvent(QCloseEvent *event)
{
    // Nothing MIDI stays open behind a closed window.
    pollTimer->stop();
    input.close();
    if (output)
        output->close();
    // The input is closed by now, so this last batch holds all that arrived before closing.
    flush();
    event->accept();
}

void MidiWindow::fillList(QComboBox *list, bool isInput)
{
    const QString wanted = isInput ? choice.input : choice.output;
    QStringList items{kNone};
    for (const MidiPort &p : ports)
        if (p.input == isInput)
            items << p.display();
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->itemText(i);
    // Runs at each poll, so the entries are rebuilt only when they differ from what is shown.
    if (shown != items) {
        list->clear();
        list->addItems(items);
    }
    const MidiPortMatch match = findMidiPort(ports, wanted, isInput);
    // A wanted port that is absent shows as (none), yet choice keeps its name, so a later poll can
    // select it again.
    list->setCurrentIndex(wanted.isEmpty() || !match.found ? 0 : std::max(0, int(items.indexOf(match.port.display()))));
}

void MidiWindow::refreshPorts()
{
    ports = listMidiPorts();
    // Taken out before the lists are filled, since inputChosen() and outputChosen() count through
    // ports to find the chosen row.
    ports.erase(std::remove_if(ports.begin(), ports.end(), ownPort), ports.end());
    fillList(inputList, true);
    fillList(outputList, false);
    if (ports.empty()) {
        say(QStringLiteral("no MIDI ports"));
        hint->show();
    } else {
        hint->hide();
        // Clears just the text set above for an empty list; any other status stays readable.
        if (status->text() == QLatin1String("no MIDI ports"))
            say(QString());
    }
    // Together with the test for an empty status below, this limits the listening text to a pass
    // that opened the input and had nothing else to say, such as that the port is back.
    const bool wasOpen = input.isOpen();
    followPort(true);
    followPort(false);
    if (!wasOpen && input.isOpen() && status->text().isEmpty())
        say(QStringLiteral("Listening to %1.").arg(input.port().display()));
}

// Closes a chosen port that went away, saying so once; takes it again when it is back.
void MidiWindow::followPort(bool isInput)
{
    const QString wanted = isInput ? choice.input : choice.output;
    bool &gone = isInput ? inputGone : outputGone;
    if (wanted.isEmpty())
        return;
    const MidiPortMatch match = findMidiPort(ports, wanted, isInput);
    const bool open = isInput ? input.isOpen() : (output && output->isOpen());
    if (!match.found) {
        // True in the first pass that misses the port: then it is still open or not yet marked.
        // That pass closes it and sets gone, so later polls stay quiet until it is found again.
        if (open || !gone) {
            if (isInput) {
                input.close();
                // Shows what the port delivered before it went.
                flush();
            } else if (output) {
                output->close();
            }
            const QString which = isInput ? QStringLiteral("The input") : QStringLiteral("The output");
            if (open)
                say(QStringLiteral("%1 %2 is gone; it is taken again when it comes back.").arg(which, wanted));
            else if (!ports.empty())
                say(QStringLiteral("%1 %2 is not there; it is taken when it comes.").arg(which, wanted));
            gone = true;
        }
        return;
    }
    if (open && (isInput ? input.port() == match.port : true))
        return;
    if (isInput)
        openInput();
    else
        openOutput();
    if (gone && (isInput ? input.isOpen() : output && output->isOpen()))
        say(QStringLiteral("%1 is back.").arg(match.port.display()));
    // Cleared even if opening failed. The port is then still not open, so the next poll tries
    // again, and the error is already in the status.
    gone = false;
}

void MidiWindow::openInput()
{
    // Closed before the checks, so choosing (none) or a port that is absent leaves no input open.
    input.close();
    const MidiPortMatch match = findMidiPort(ports, choice.input, true);
    if (choice.input.isEmpty() || !match.found)
        return;
    QString error;
    // Set before opening, so the check box holds from the first message on.
    input.setIgnoreTiming(!timing->isChecked());
    if (!input.open(match.port, &error))
        say(error);
}

void MidiWindow::openOutput()
{
    if (output)
        output->close();
    const MidiPortMatch match = findMidiPort(ports, choice.output, false);
    if (choice.output.isEmpty() || !match.found)
        return;
    // Made when first needed, which is why the other methods test output for null before using it.
    if (!output)
        output = std::make_unique<MidiOutput>();
    QString error;
    if (!output->open(match.port, &error))
        say(error);
}

void MidiWindow::inputChosen()
{
    const int i = inputList->currentIndex();
    choice.input.clear();
    int n = 0;
    // Row 0 is (none), and the rows after it are the input ports in the order fillList() added
    // them. With input A, output B and input C, row 2 is C: the count moves on at inputs alone.
    // Row 0 matches no port and leaves the choice empty.
    for (const MidiPort &p : ports)
        if (p.input && ++n == i)
            choice.input = p.name;
    // The name is now the user's own pick. This is settled before remember(), which passes the
    // whole choice on.
    choice.inputFromEnvironment = false;
    inputGone = false;
    remember();
    openInput();
    // When the input did not open, the status keeps its text, so an error from openInput() is not
    // overwritten.
    say(input.isOpen() ? QStringLiteral("Listening to %1.").arg(input.port().display()) : status->text());
}

void MidiWindow::outputChosen()
{
    const int i = outputList->currentIndex();
    choice.output.clear();
    // Counts as inputChosen() does, over the output ports.
    int n = 0;
    for (const MidiPort &p : ports)
        if (!p.input && ++n == i)
            choice.output = p.name;
    choice.outputFromEnvironment = false;
    outputGone = false;
    remember();
    openOutput();
}

void MidiWindow::remember()
{
    const std::unique_ptr<QSettings> settings = userSettings();
    rememberMidiChoice(*settings, choice);
}

void MidiWindow::received(const std::vector<midi::Message> &messages, qint64 msecs)
{
    const bool showTiming = timing->isChecked();
    for (const midi::Message &m : messages)
        if (showTiming || !m.isTimingNoise())
            pending.push_back({m, msecs});
    // Under a flood only the newest can be shown: the rest are let go before
    // the work of describing them.
    const std::size_t cap = std::size_t(model->capacity());
    // With a capacity of 5000 and 5200 waiting, the 200 oldest go and are counted at once.
    if (pending.size() > cap) {
        const std::size_t over = pending.size() - cap;
        pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(over));
        model->countDropped(over);
    }
    // Starting a running timer would begin its interval anew, so a batch already due is left to
    // its time.
    if (!pending.empty() && !flushTimer->isActive())
        flushTimer->start();
}

void MidiWindow::flush()
{
    // flush() is also called directly, on closing, on losing the input and before copying; the
    // timer has nothing left to do then.
    flushTimer->stop();
    if (pending.empty())
        return;
    QScrollBar *bar = monitor->verticalScrollBar();
    // Measured before the append, which can move the end of the list. A user who has scrolled up
    // to read is then left in place.
    const bool atEnd = bar->value() >= bar->maximum();
    std::vector<MidiMonitorModel::Arrived> arrived(std::make_move_iterator(pending.begin()),
                                                   std::make_move_iterator(pending.end()));
    pending.clear();
    const int count = int(arrived.size());
    model->append(std::move(arrived));
    // Only the newest traced message of a batch: the editor shows one button.
    if (follow->isChecked()) {
        // Walks back from the newest row over at most as many rows as this batch added, so older
        // lines cannot move the selection again.
        for (int r = model->rowCount() - 1, seen = 0; r >= 0 && seen < count; --r, ++seen) {
            // Looks at the raw message first: line() describes and traces it, which is spared for
            // kinds that are not followed.
            if (!isCcOrPc(model->message(r)))
                continue;
            const midi::MonitorLine &line = model->line(r);
            if (!line.hits.empty()) {
                selectTraced(line);
                break;
            }
        }
    }
    if (atEnd)
        monitor->scrollToBottom();
}

void MidiWindow::redescribe() { model->redescribe(); }

void MidiWindow::selectTraced(const midi::MonitorLine &line)
{
    // Where several buttons send it: the one on the page shown, else the first.
    const midi::TraceHit *hit = nullptr;
    for (const midi::TraceHit &h : line.hits) {
        if (h.entry < 0)
            continue;
        if (!hit)
            hit = &h;
        // Pages in a hit count from 1, those of the selection from 0: a hit on page 3 matches when
        // selection.page() is 2.
        if (h.page - 1 == selection.page()) {
            hit = &h;
            break;
        }
    }
    if (!hit)
        return;
    if (showButtons)
        showButtons();
    selection.setPage(hit->page - 1);
    // The page is set first, then the button. A button already selected is not pressed again, so
    // repeated messages from it cause no further press.
    if (selection.button() != hit->entry)
        selection.press(hit->entry);
}

void MidiWindow::lineActivated()
{
    const QModelIndex current = monitor->currentIndex();
    if (current.isValid())
        selectTraced(model->line(current.row()));
}

bool MidiWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == monitor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            lineActivated();
            // The key is used up here and does not reach the list view.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MidiWindow::nameCurrentLine()
{
    const QModelIndex current = monitor->currentIndex();
    if (!current.isValid()) {
        say(QStringLiteral("Select a line with a CC or PC to name it."));
        return;
    }
    // The reference leads into the model's cached line, which a redescribe or a trim can end. What
    // is needed is copied into start before askOwnName() runs.
    const midi::Message &m = model->line(current.row()).message;
    if (!isCcOrPc(m)) {
        say(QStringLiteral("Only a CC or PC can have an own name."));
        return;
    }
    GearOwnName start;
    start.channel = m.channel();
    start.kind = m.kind == midi::MessageKind::ProgramChange ? GearKind::PC : GearKind::CC;
    start.number = m.data1();
    // The name the library already holds is offered as the starting text.
    start.text = gear.library().ownName(start.channel, start.kind, start.number);
    if (const std::optional<GearOwnName> n = askOwnName(this, start))
        gear.setOwnName(n->channel, n->kind, n->number, n->text);
}

void MidiWindow::copyLines()
{
    // Brings in messages still waiting, so a copy of all lines includes them.
    flush();
    QModelIndexList chosen = monitor->selectionModel()->selectedRows();
    // selectedRows() promises no order; sorting copies the lines from top to bottom as shown.
    std::sort(chosen.begin(), chosen.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList text;
    if (chosen.isEmpty()) {
        for (int r = 0; r < model->rowCount(); ++r)
            text << model->line(r).toText();
    } else {
        for (const QModelIndex &i : chosen)
            text << model->line(i.row()).toText();
    }
    // The empty last item makes the joined text end in a line break: lines A and B become
    // "A\nB\n".
    if (!text.isEmpty())
        text << QString();
    QApplication::clipboard()->setText(text.join(QLatin1Char('\n')));
}

void MidiWindow::kindChanged()
{
    // A PC has no value.
    value->setEnabled(kind->currentIndex() == 1);
}

void MidiWindow::tryTarget(const GearTarget &target)
{
    // A command without such a target leaves the fields as they were.
    if (!target.named)
        return;
    kind->setCurrentIndex(target.kind == GearKind::PC ? 0 : 1);
    channel->setValue(target.channel);
    number->setValue(target.number);
    // A negative value means the target carries none, and the number already in the field stays.
    if (target.value >= 0)
        value->setValue(target.value);
    // Setting the index from code does not emit activated, so the value field has to be enabled or
    // disabled by hand.
    kindChanged();
}

void MidiWindow::sendTried()
{
    const midi::Message m = kind->currentIndex() == 0 ? midi::programChange(channel->value(), number->value())
                                                      : midi::controlChange(channel->value(), number->value(), value->value());
    if (choice.output.isEmpty()) {
        say(QStringLiteral("Choose an output to send to."));
        return;
    }
    // Tries once more at the moment of sending, without waiting for the next poll.
    if (!output || !output->isOpen())
        openOutput();
    if (!output || !output->isOpen()) {
        // openOutput() returns silently when the port is not found, so that case is put into words
        // here. If the port was found but did not open, its error is already in the status.
        if (!findMidiPort(ports, choice.output, false).found)
            say(QStringLiteral("The output %1 is not there.").arg(choice.output));
        return;
    }
    QString error;
    if (output->send(m, &error))
        say(QStringLiteral("Sent %1 (%2) to %3.").arg(midi::messageWords(m), midi::messageHex(m), choice.output));
    else
        say(error);
}

void MidiWindow::say(const QString &text) { status->setText(text); }

} // namespace bq
