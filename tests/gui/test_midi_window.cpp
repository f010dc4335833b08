// The MIDI window against a real MIDI system: a JACK server of the test's own
// with small clients playing the Tavik and the gear. Driven by keys and
// clicks: a tried PC or CC arrives byte-exact at the gear; what the Tavik
// sends is shown in words and traced to its button, which Follow the Tavik,
// Return and a double click select; an unplugged port comes back; a flood
// is cut to the newest lines and said; without any MIDI system the window
// says so.
#include "../common/window_fixture.h"
#include "actions/midi_monitor_model.h"
#include "actions/midi_window.h"
#include "actions/own_name_dialog.h"
#include "panels/button_pages.h"
#include "model/catalogue.h"
#include "panels/normal_press_panel.h"
#include "jack_server.h"
#include "midi_test_client.h"
#include "user_actions.h"
#include "widgets/command_row.h"
#include "widgets/number_field.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace bq;
using namespace bq::test;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The test clients' ports as the window's lists show them.
QString tavikPort() { return TestTavik::port() + QStringLiteral(" (JACK)"); }
QString gearPort() { return TestGear::port() + QStringLiteral(" (JACK)"); }

MidiWindow *openMidiWindow(QWidget *window)
{
    QTest::keyClick(window, Qt::Key_M, Qt::ControlModifier);
    auto *midi = window->findChild<MidiWindow *>();
    if (!midi || !QTest::qWaitForWindowExposed(midi))
        return nullptr;
    return midi;
}

// Waits until the window's list offers `port` (the lists follow devices).
bool offered(QComboBox *list, const QString &port)
{
    return QTest::qWaitFor([&] { return list->findText(port) >= 0; }, 8000);
}

// Ctrl+M, then the test Tavik picked as the input: where most cases start.
MidiWindow *listeningToTheTavik(QWidget *window)
{
    MidiWindow *midi = openMidiWindow(window);
    if (!midi || !offered(midi->inputList, tavikPort()) || !choose(midi->inputList, tavikPort()))
        return nullptr;
    return midi;
}

QString lastLine(MidiWindow *midi)
{
    const MidiMonitorModel &m = midi->monitorModel();
    return m.rowCount() ? m.line(m.rowCount() - 1).toText() : QString();
}

// Sends until the line shows: the dummy driver on a busy machine can miss a
// cycle (an xrun), and what that cycle carried is lost before the editor.
bool sendUntilShown(TestTavik &tavik, const Bytes &bytes, MidiWindow *midi, const QString &part)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        tavik.send(bytes);
        if (QTest::qWaitFor([&] { return lastLine(midi).contains(part); }, 1500))
            return true;
    }
    return false;
}

// Button `entry`'s command `slot` sends this; the panel shows it again.
void setCommand(MainWindow &w, int entry, int slot, Cmd cmd)
{
    w.document().model.ias[entry].cmd[slot] = cmd;
    emit w.document().restored();
}

} // namespace

class TestMidiWindow : public QObject {
    Q_OBJECT

    QTemporaryDir config;
    JackServer jack;

private slots:
    void initTestCase()
    {
        // The kept choice of ports goes to a folder of the test's own.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qunsetenv("BQ_MIDI_IN");
        qunsetenv("BQ_MIDI_OUT");
        if (!jack.ready())
            QSKIP(qPrintable(jack.problem()));
    }

    void init() { QFile::remove(config.filePath(QStringLiteral("Brisko Quarnel/brisko-quarnel.conf"))); }

    void triedMessageArrivesByteExact_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("PC 5 on channel 1") << "PC" << 1 << 5 << 0 << QByteArray("\xC0\x05", 2);
        QTest::newRow("PC 127 on channel 16") << "PC" << 16 << 127 << 0 << QByteArray("\xCF\x7F", 2);
        QTest::newRow("CC 69 value 1 on channel 3") << "CC" << 3 << 69 << 1 << QByteArray("\xB2\x45\x01", 3);
        QTest::newRow("CC 0 value 0 on channel 10") << "CC" << 10 << 0 << 0 << QByteArray("\xB9\x00\x00", 3);
    }
    void triedMessageArrivesByteExact()
    {
        QFETCH(QString, kind);
        QFETCH(int, channel);
        QFETCH(int, number);
        QFETCH(int, value);
        QFETCH(QByteArray, bytes);
        TestGear gear;
        const auto w = startedWindow();
        MidiWindow *midi = openMidiWindow(w.get());
        QVERIFY(midi);
        QVERIFY(offered(midi->outputList, gearPort()));
        QVERIFY(choose(midi->outputList, gearPort()));
        // The keyboard's way through the list: PC first, CC last.
        midi->kind->setFocus();
        QTest::keyClick(midi->kind, kind == QLatin1String("PC") ? Qt::Key_Home : Qt::Key_End);
        QCOMPARE(midi->kind->currentText(), kind);
        retype(midi->channel, QString::number(channel));
        retype(midi->number, QString::number(number));
        if (midi->value->isEnabled())
            retype(midi->value, QString::number(value));
        // Again only when a missed JACK cycle lost it (see sendUntilShown).
        for (int attempt = 0; attempt < 5 && gear.received().empty(); ++attempt) {
            click(midi->send);
            (void)QTest::qWaitFor([&] { return !gear.received().empty(); }, 1500);
        }
        const std::vector<Bytes> got = gear.received();
        QVERIFY2(!got.empty(), qPrintable(midi->status->text()));
        for (const Bytes &message : got)
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(message.data()), int(message.size())), bytes);
        QVERIFY(!midi->status->text().contains(QLatin1String("Tavik")));
    }

    // What the Tavik sends shows named and traced, and Follow the Tavik
    // selects the button that sends it (on the page shown when several do).
    void receivedMessageIsTracedAndFollowed_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("presetOffset");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("trace");
        QTest::newRow("PC on page 1") << 1 << 0 << int(TYPE_PC) << 5 << 1 << false << QByteArray("\xC0\x05", 2)
                                      << "ch 1 PC 5" << "page 1 switch 2, command 1";
        QTest::newRow("PC through the preset offset")
            << 8 << 2 << int(TYPE_PC) << 5 << 2 << true << QByteArray("\xC1\x04", 2) << "ch 2 PC 4"
            << "page 2 switch 3, command 3";
        QTest::newRow("CC on page 6") << 35 << 5 << int(TYPE_CCONOFF) << 69 << 4 << false
                                      << QByteArray("\xB3\x45\x7F", 3) << "ch 4 CC 69 value 127"
                                      << "page 6 switch 6, command 6";
    }
    void receivedMessageIsTracedAndFollowed()
    {
        QFETCH(int, entry);
        QFETCH(int, slot);
        QFETCH(int, type);
        QFETCH(int, number);
        QFETCH(int, channel);
        QFETCH(bool, presetOffset);
        QFETCH(QByteArray, sent);
        QFETCH(QString, words);
        QFETCH(QString, trace);
        TestTavik tavik;
        const auto w = startedWindow();
        w->document().model.settings.var_global_preset_offset = presetOffset ? 1 : 0;
        setCommand(*w, entry, slot, Cmd{type, number, channel});
        MidiWindow *midi = openMidiWindow(w.get());
        QVERIFY(midi);
        QVERIFY(midi->follow->isChecked());
        QVERIFY(offered(midi->inputList, tavikPort()));
        QVERIFY(choose(midi->inputList, tavikPort()));
        QVERIFY2(sendUntilShown(tavik, Bytes(sent.begin(), sent.end()), midi, trace), qPrintable(lastLine(midi)));
        QVERIFY2(lastLine(midi).contains(words), qPrintable(lastLine(midi)));
        QCOMPARE(w->document().model.knop, entry);
        QCOMPARE(mainNotebook(w.get())->currentIndex(), 0);
        QCOMPARE(part<ButtonPages>(w.get())->currentIndex(), entry / 6);
    }

    // With Follow the Tavik off nothing moves until the user asks: Return or
    // a double click on a traced line selects its button.
    void tracedLineSelectsItsButton_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("Return") << false;
        QTest::newRow("double click") << true;
    }
    void tracedLineSelectsItsButton()
    {
        QFETCH(bool, doubleClick);
        TestTavik tavik;
        const auto w = startedWindow();
        setCommand(*w, 14, 0, Cmd{TYPE_PC, 9, 1});
        MidiWindow *midi = listeningToTheTavik(w.get());
        QVERIFY(midi);
        click(midi->follow);
        QVERIFY(!midi->follow->isChecked());
        QVERIFY(sendUntilShown(tavik, {0xC0, 0x09}, midi, QStringLiteral("page 3 switch 3")));
        // No button sends it: the newest line is untraced.
        QVERIFY(sendUntilShown(tavik, {0xC0, 0x77}, midi, QStringLiteral("no button sends it")));
        QCOMPARE(w->document().model.knop, 0);
        midi->monitor->setFocus();
        QTest::keyClick(midi->monitor, Qt::Key_Home);
        if (doubleClick) {
            const QRect first = midi->monitor->visualRect(midi->monitorModel().index(0));
            // As the system delivers one: a click, then the second press as a double click.
            QTest::mouseClick(midi->monitor->viewport(), Qt::LeftButton, {}, first.center());
            QTest::mouseDClick(midi->monitor->viewport(), Qt::LeftButton, {}, first.center());
        } else {
            QTest::keyClick(midi->monitor, Qt::Key_Return);
        }
        QCOMPARE(w->document().model.knop, 14);
    }

    // The editor's own ports are never offered: its output on its own input
    // would show every tried message as received.
    void ownPortsAreNotOffered()
    {
        TestTavik tavik;
        const auto w = startedWindow();
        MidiWindow *midi = listeningToTheTavik(w.get());
        QVERIFY(midi);
        TestGear gear; // comes after the editor's input port: the lists are read again
        QVERIFY(offered(midi->outputList, gearPort()));
        for (QComboBox *list : {midi->inputList, midi->outputList})
            QCOMPARE(list->findText(QStringLiteral("Brisko Quarnel"), Qt::MatchContains), -1);
    }

    // The input unplugged is said once; the window takes it again when it comes back.
    void unpluggedPortComesBack()
    {
        auto tavik = std::make_unique<TestTavik>();
        const auto w = startedWindow();
        MidiWindow *midi = listeningToTheTavik(w.get());
        QVERIFY(midi);
        tavik.reset();
        QVERIFY2(QTest::qWaitFor([&] { return midi->status->text().contains(QLatin1String("is gone")); }, 8000),
                 qPrintable(midi->status->text()));
        tavik = std::make_unique<TestTavik>();
        QVERIFY2(QTest::qWaitFor([&] { return midi->status->text().contains(QLatin1String("is back")); }, 8000),
                 qPrintable(midi->status->text()));
        QVERIFY2(sendUntilShown(*tavik, {0xB0, 0x07, 0x63}, midi, QStringLiteral("ch 1 CC 7 value 99")),
                 qPrintable(lastLine(midi)));
    }

    // Far more than the monitor keeps, fast: the newest lines stay, the
    // dropped are counted and said, and the window still answers.
    void floodIsCutToTheNewestLines()
    {
        TestTavik tavik;
        const auto w = startedWindow();
        MidiWindow *midi = listeningToTheTavik(w.get());
        QVERIFY(midi);
        const int capacity = midi->monitorModel().capacity();
        for (int burst = 0; burst < 12; ++burst) {
            for (int i = 0; i < 1000; ++i)
                tavik.send({0x90, static_cast<unsigned char>(i % 128), 0x40});
            QTest::qWait(25);
        }
        QVERIFY2(sendUntilShown(tavik, {0xB1, 0x07, 0x63}, midi, QStringLiteral("ch 2 CC 7 value 99")),
                 qPrintable(lastLine(midi)));
        QCOMPARE(midi->monitorModel().rowCount(), capacity);
        const quint64 dropped = midi->monitorModel().dropped();
        QVERIFY(dropped > 0);
        QVERIFY2(midi->droppedLabel->text().contains(QString::number(dropped)), qPrintable(midi->droppedLabel->text()));
        click(midi->clear);
        QCOMPARE(midi->monitorModel().rowCount(), 0);
        QVERIFY(midi->droppedLabel->text().isEmpty());
    }

    // The try part takes what the command row in focus sends (the channel of
    // a command without one from the Primary External Device's).
    void tryIsFilledFromTheCommandRow_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("value");
        QTest::newRow("PC") << int(TYPE_PC) << 12 << 3 << "PC" << 3 << 12 << -1;
        QTest::newRow("CC on/off") << int(TYPE_CCONOFF) << 69 << 5 << "CC" << 5 << 69 << -1;
        QTest::newRow("CC value on the primary channel") << int(TYPE_CCVALUE) << 20 << 64 << "CC" << 7 << 20 << 64;
    }
    void tryIsFilledFromTheCommandRow()
    {
        QFETCH(int, type);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QString, kind);
        QFETCH(int, channel);
        QFETCH(int, number);
        QFETCH(int, value);
        const auto w = startedWindow();
        w->document().model.settings.var_global_midi_channel = 7;
        setCommand(*w, 0, 2, Cmd{type, first, second});
        auto *panel = part<NormalPressPanel>(w.get());
        panel->press_button(0);
        panel->rows[2]->commandList->setFocus(Qt::MouseFocusReason);
        MidiWindow *midi = openMidiWindow(w.get());
        QVERIFY(midi);
        QCOMPARE(midi->kind->currentText(), kind);
        QCOMPARE(midi->channel->value(), channel);
        QCOMPARE(midi->number->value(), number);
        if (value >= 0)
            QCOMPARE(midi->value->value(), value);
        QCOMPARE(midi->value->isEnabled(), kind == QLatin1String("CC"));
    }

    // Name this… gives a received CC an own name, which its line then shows;
    // Copy puts the lines on the clipboard as text.
    void nameThisAndCopy()
    {
        TestTavik tavik;
        const auto w = startedWindow();
        MidiWindow *midi = listeningToTheTavik(w.get());
        QVERIFY(midi);
        QVERIFY(sendUntilShown(tavik, {0xB0, 0x45, 0x01}, midi, QStringLiteral("ch 1 CC 69 value 1")));
        midi->monitor->setFocus();
        QTest::keyClick(midi->monitor, Qt::Key_End);
        const bool seen = onModal<OwnNameDialog>([&] { click(midi->nameThis); }, [](OwnNameDialog *d) {
            QCOMPARE(d->channel->value(), 1);
            QCOMPARE(d->number->value(), 69);
            QCOMPARE(d->kind->currentText(), QStringLiteral("CC"));
            QTest::keyClicks(d->text, QStringLiteral("Boost"));
            QTest::keyClick(d->text, Qt::Key_Return);
        });
        QVERIFY(seen);
        QVERIFY2(lastLine(midi).contains(QStringLiteral("\u2014 Boost")), qPrintable(lastLine(midi)));
        midi->monitor->clearSelection();
        click(midi->copy);
        QString all;
        for (int r = 0; r < midi->monitorModel().rowCount(); ++r)
            all += midi->monitorModel().line(r).toText() + QLatin1Char('\n');
        QCOMPARE(QApplication::clipboard()->text(), all);
    }

    // Last: with no MIDI system at all (no JACK server, no ALSA sequencer).
    void noMidiSystemSaysSoWithAHint()
    {
        qputenv("JACK_DEFAULT_SERVER", "bq-no-such-server");
        if (!listMidiPorts().empty())
            QSKIP("this machine has a MIDI system besides the test's JACK server");
        const auto w = startedWindow();
        MidiWindow *midi = openMidiWindow(w.get());
        QVERIFY(midi);
        QCOMPARE(midi->status->text(), QStringLiteral("no MIDI ports"));
        QVERIFY(midi->hint->isVisible());
        QVERIFY(midi->hint->text().contains(QLatin1String("USB MIDI interface")));
        click(midi->send);
        QVERIFY(midi->status->text().contains(QLatin1String("Choose an output")));
        // The rest of the editor goes on.
        QTest::keyClick(w.get(), Qt::Key_PageDown, Qt::ControlModifier);
        QVERIFY(w->isVisible());
        qputenv("JACK_DEFAULT_SERVER", jack.name().toUtf8());
    }
};

QTEST_MAIN(TestMidiWindow)
#include "test_midi_window.moc"
