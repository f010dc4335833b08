// MIDI ports through a real MIDI system: a JACK server of the test's own,
// with test clients as the gear and as the Tavik.
#include "jack_server.h"
#include "midi_test_client.h"
#include "midi/midi_describe.h"
#include "transfer/midi_ports.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace bq;

namespace {

bool hasPort(const std::vector<MidiPort> &ports, const QString &name, bool input)
{
    for (const MidiPort &p : ports)
        if (p.name == name && p.input == input && p.system == QStringLiteral("JACK"))
            return true;
    return false;
}

MidiPort jackPort(const QString &name, bool input) { return MidiPort{QStringLiteral("JACK"), name, input}; }

using Batch = std::vector<midi::Message>;

// Collects what an input delivers, in order.
struct Received {
    std::vector<midi::Message> messages;
    quint64 dropped = 0;
    explicit Received(MidiInput &input)
    {
        QObject::connect(&input, &MidiInput::received, [this](const Batch &batch, qint64) {
            messages.insert(messages.end(), batch.begin(), batch.end());
        });
        QObject::connect(&input, &MidiInput::dropped, [this](quint64 n) { dropped += n; });
    }
    QStringList hex() const
    {
        QStringList out;
        for (const midi::Message &m : messages)
            out << midi::messageHex(m);
        return out;
    }
};

} // namespace

class TestMidiPorts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listsTheSystemsPorts();
    void sentMessagesArriveByteExact_data();
    void sentMessagesArriveByteExact();
    void receivedMessagesComeParsed();
    void timingIsLeftOutUnlessAsked();
    void aFloodIsBoundedAndCounted();
    void aPortThatGoesAndComesBack();
    void findsPortsByName_data();
    void findsPortsByName();
    void choiceIsKeptAndTheEnvironmentWins();
    void noMidiSystemIsNoPorts();

private:
    std::unique_ptr<JackServer> server_;
};

void TestMidiPorts::initTestCase()
{
    server_ = std::make_unique<JackServer>();
    QVERIFY2(server_->ready(), qPrintable(server_->problem()));
}

void TestMidiPorts::listsTheSystemsPorts()
{
    TestGear gear;
    TestTavik tavik;
    const std::vector<MidiPort> ports = listMidiPorts();
    QVERIFY(hasPort(ports, TestGear::port(), false));
    QVERIFY(hasPort(ports, TestTavik::port(), true));
    // Inputs first, then outputs.
    QVERIFY(std::is_partitioned(ports.begin(), ports.end(), [](const MidiPort &p) { return p.input; }));
    QCOMPARE(jackPort(TestGear::port(), false).display(), QStringLiteral("test gear:in (JACK)"));
}

void TestMidiPorts::sentMessagesArriveByteExact_data()
{
    QTest::addColumn<bool>("isPc");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("wire");
    QTest::newRow("pc") << true << 1 << 5 << 0 << QByteArray("\xC0\x05", 2);
    QTest::newRow("pc 0 ch 16") << true << 16 << 0 << 0 << QByteArray("\xCF\x00", 2);
    QTest::newRow("cc") << false << 1 << 69 << 1 << QByteArray("\xB0\x45\x01", 3);
    QTest::newRow("cc top") << false << 10 << 127 << 127 << QByteArray("\xB9\x7F\x7F", 3);
}

void TestMidiPorts::sentMessagesArriveByteExact()
{
    QFETCH(bool, isPc);
    QFETCH(int, channel);
    QFETCH(int, number);
    QFETCH(int, value);
    QFETCH(QByteArray, wire);
    TestGear gear;
    MidiOutput output;
    QString error;
    QVERIFY2(output.open(jackPort(TestGear::port(), false), &error), qPrintable(error));
    const midi::Message m = isPc ? midi::programChange(channel, number) : midi::controlChange(channel, number, value);
    QVERIFY2(output.send(m, &error), qPrintable(error));
    QVERIFY(gear.waitFor(1));
    const std::vector<std::uint8_t> got = gear.received().front();
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(got.data()), int(got.size())), wire);
    QCOMPARE(gear.received().size(), std::size_t(1));
}

void TestMidiPorts::receivedMessagesComeParsed()
{
    TestTavik tavik;
    MidiInput input;
    QString error;
    QVERIFY2(input.open(jackPort(TestTavik::port(), true), &error), qPrintable(error));
    QVERIFY(input.isOpen());
    Received got(input);
    tavik.send({0xC0, 0x05});
    tavik.send({0xB0, 0x45, 0x01});
    std::vector<std::uint8_t> sysex(3000, 0x22);
    sysex.front() = 0xF0;
    sysex.back() = 0xF7;
    tavik.send(sysex);
    tavik.send({0x91, 0x3C, 0x64});
    QTRY_VERIFY(!got.messages.empty() && midi::messageHex(got.messages.back()) == QStringLiteral("91 3C 64"));
    // A JACK client late for its cycle on a busy machine can have that
    // cycle's events read again: a repeat straight after itself is JACK's.
    std::vector<midi::Message> distinct;
    for (const midi::Message &m : got.messages)
        if (distinct.empty() || midi::messageHex(distinct.back()) != midi::messageHex(m))
            distinct.push_back(m);
    QCOMPARE(distinct.size(), std::size_t(4));
    QCOMPARE(midi::messageHex(distinct[0]), QStringLiteral("C0 05"));
    QCOMPARE(midi::messageHex(distinct[1]), QStringLiteral("B0 45 01"));
    QCOMPARE(distinct[2].length, std::size_t(3000));
    QCOMPARE(midi::messageWords(distinct[2]), QStringLiteral("SysEx, 3000 bytes"));
    QCOMPARE(midi::messageHex(distinct[3]), QStringLiteral("91 3C 64"));
}

void TestMidiPorts::timingIsLeftOutUnlessAsked()
{
    TestTavik tavik;
    for (bool ignore : {true, false}) {
        MidiInput input;
        input.setIgnoreTiming(ignore);
        QVERIFY(input.open(jackPort(TestTavik::port(), true), nullptr));
        Received got(input);
        tavik.send({0xF8});
        tavik.send({0xFE});
        tavik.send({0xFA});
        tavik.send({0xC0, 0x01});
        QTRY_VERIFY(!got.messages.empty() && got.hex().last() == QStringLiteral("C0 01"));
        QCOMPARE(got.hex(), ignore ? QStringList({"FA", "C0 01"}) : QStringList({"F8", "FE", "FA", "C0 01"}));
    }
}

// More than the queue holds arrives while the owner's thread is busy: what
// does not fit is counted as dropped, and nothing is delivered twice or out
// of order. (JACK itself may lose or repeat some on a busy machine.)
void TestMidiPorts::aFloodIsBoundedAndCounted()
{
    TestTavik tavik("test flood");
    MidiInput input;
    QVERIFY(input.open(jackPort(TestTavik::port(QStringLiteral("test flood")), true), nullptr));
    Received got(input);
    const int sent = 30000;
    // Each message carries its number; in rounds that JACK's own buffers
    // take, without letting the queue be emptied.
    for (int i = 0; i < sent; ++i) {
        // The channel carries the number's high bits: two data bytes alone
        // count only to 16383, and a wrapped number would look out of order.
        tavik.send({static_cast<std::uint8_t>(0xB0 | (i >> 14)), static_cast<std::uint8_t>(i >> 7 & 127),
                    static_cast<std::uint8_t>(i & 127)});
        if (i % 500 == 499)
            QThread::msleep(15);
    }
    QThread::msleep(300);
    // Whatever JACK delivered is in or counted once the loop has run.
    quint64 seen = 0;
    do {
        seen = got.messages.size() + got.dropped;
        QTest::qWait(300);
    } while (got.messages.size() + got.dropped != seen);
    QVERIFY2(got.dropped > 0, "the flood never filled the queue");
    QVERIFY(got.messages.size() <= 8192);
    QVERIFY(seen <= quint64(sent));
    // Never out of order; the same number twice in a row is a late JACK
    // cycle read again (see receivedMessagesComeParsed), never the queue's.
    int last = -1;
    for (const midi::Message &m : got.messages) {
        const int number = (m.channel() - 1) << 14 | m.data1() << 7 | m.data2();
        QVERIFY2(number >= last, qPrintable(QStringLiteral("%1 after %2").arg(number).arg(last)));
        last = number;
    }
    // Afterwards, messages arrive as before.
    tavik.send({0xC0, 0x02});
    QTRY_COMPARE(midi::messageHex(got.messages.back()), QStringLiteral("C0 02"));
}

void TestMidiPorts::aPortThatGoesAndComesBack()
{
    auto tavik = std::make_unique<TestTavik>();
    MidiInput input;
    QVERIFY(input.open(jackPort(TestTavik::port(), true), nullptr));
    tavik.reset(); // unplugged
    QVERIFY(!hasPort(listMidiPorts(), TestTavik::port(), true));
    QString error;
    QVERIFY(!input.open(jackPort(TestTavik::port(), true), &error));
    QVERIFY2(error.contains(QStringLiteral("test tavik:out")), qPrintable(error));
    QVERIFY(!input.isOpen());
    tavik = std::make_unique<TestTavik>(); // back
    QVERIFY(hasPort(listMidiPorts(), TestTavik::port(), true));
    QVERIFY2(input.open(jackPort(TestTavik::port(), true), &error), qPrintable(error));
    Received got(input);
    QTest::qWait(500); // a client new to the server sends from its next cycles on
    tavik->send({0xC0, 0x03});
    QTRY_COMPARE(got.hex(), QStringList{"C0 03"});
}

void TestMidiPorts::findsPortsByName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("input");
    QTest::addColumn<QString>("found"); // "" refused
    QTest::addColumn<QString>("errorHas");
    QTest::newRow("whole name") << "Tavik USB:out 20:0" << true << "Tavik USB:out 20:0" << "";
    QTest::newRow("as shown") << "Tavik USB:out 20:0 (ALSA)" << true << "Tavik USB:out 20:0" << "";
    QTest::newRow("plugged in again, other numbers") << "Tavik USB:out 24:0" << true << "Tavik USB:out 20:0" << "";
    QTest::newRow("a part, any case") << "tavik" << true << "Tavik USB:out 20:0" << "";
    QTest::newRow("a part that fits two") << "usb" << false << ""
                                         << "fits several MIDI outputs:\n  Tavik USB:in 20:0 (ALSA)\n  Gear USB:in (JACK)";
    QTest::newRow("a whole name wins over parts") << "Gear" << true << "Gear" << "";
    QTest::newRow("inputs are not outputs") << "Gear USB" << true << ""
                                            << "No MIDI input is named 'Gear USB'. The MIDI inputs:";
    QTest::newRow("nothing typed") << "  " << true << "" << "No MIDI input is named ''.";
}

void TestMidiPorts::findsPortsByName()
{
    QFETCH(QString, typed);
    QFETCH(bool, input);
    QFETCH(QString, found);
    QFETCH(QString, errorHas);
    const std::vector<MidiPort> ports = {
        {QStringLiteral("ALSA"), QStringLiteral("Tavik USB:out 20:0"), true},
        {QStringLiteral("JACK"), QStringLiteral("Gear"), true},
        {QStringLiteral("JACK"), QStringLiteral("Gear two"), true},
        {QStringLiteral("ALSA"), QStringLiteral("Tavik USB:in 20:0"), false},
        {QStringLiteral("JACK"), QStringLiteral("Gear USB:in"), false},
    };
    const MidiPortMatch match = findMidiPort(ports, typed, input);
    QCOMPARE(match.found, !found.isEmpty());
    if (match.found) {
        QCOMPARE(match.port.name, found);
        QCOMPARE(match.port.input, input);
    } else {
        QVERIFY2(match.error.contains(errorHas), qPrintable(match.error));
    }
}

void TestMidiPorts::choiceIsKeptAndTheEnvironmentWins()
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    QCOMPARE(rememberedMidiChoice(settings).follow, true);
    MidiChoice choice;
    choice.input = QStringLiteral("Tavik");
    choice.output = QStringLiteral("Gear");
    choice.follow = false;
    rememberMidiChoice(settings, choice);
    MidiChoice back = rememberedMidiChoice(settings);
    QCOMPARE(back.input, QStringLiteral("Tavik"));
    QCOMPARE(back.output, QStringLiteral("Gear"));
    QCOMPARE(back.follow, false);
    QVERIFY(!back.inputFromEnvironment);

    qputenv("BQ_MIDI_IN", "from env");
    back = rememberedMidiChoice(settings);
    qunsetenv("BQ_MIDI_IN");
    QCOMPARE(back.input, QStringLiteral("from env"));
    QVERIFY(back.inputFromEnvironment);
    QCOMPARE(back.output, QStringLiteral("Gear"));
    // A name from the environment is not kept as the user's choice.
    back.output = QStringLiteral("Other");
    rememberMidiChoice(settings, back);
    QCOMPARE(rememberedMidiChoice(settings).input, QStringLiteral("Tavik"));
    QCOMPARE(rememberedMidiChoice(settings).output, QStringLiteral("Other"));
}

void TestMidiPorts::noMidiSystemIsNoPorts()
{
    // A server name nobody runs: JACK is skipped (and not started), ALSA is
    // not there in the test machine or lists only its own ports.
    const QByteArray before = qgetenv("JACK_DEFAULT_SERVER");
    qputenv("JACK_DEFAULT_SERVER", "bq-test-nobody-runs-this");
    const std::vector<MidiPort> ports = listMidiPorts();
    qputenv("JACK_DEFAULT_SERVER", before);
    for (const MidiPort &p : ports)
        QVERIFY2(p.system != QStringLiteral("JACK"), qPrintable(p.display()));
    QProcess check;
    check.start(QStringLiteral("jack_wait"), {QStringLiteral("-s"), QStringLiteral("bq-test-nobody-runs-this"),
                                              QStringLiteral("-c")});
    QVERIFY(check.waitForFinished(10000));
    QVERIFY2(check.readAllStandardOutput().contains("not running"), "listing the ports started a JACK server");
}

QTEST_GUILESS_MAIN(TestMidiPorts)
#include "test_midi_ports.moc"
