// MIDI messages from outside bytes: the parser, the words, the gear's names
// and the trace to the buttons that send a message.
#include "gear/gear_csv.h"
#include "gear_fixture.h"
#include "midi/midi_describe.h"
#include "midi/midi_parser.h"
#include "model/catalogue.h"

#include <QJsonArray>
#include <QTest>
#include <functional>

using namespace bq;
using namespace bq::midi;

using Edit = std::function<void(Model &)>;
// Registers Edit with Qt's meta-type system, which carries an edit from the table in trace_data()
// to QFETCH in trace(). The macro specialises a Qt template, so it has to stay at global scope,
// outside the anonymous namespace below.
Q_DECLARE_METATYPE(Edit)

namespace {

// Splits on blanks and reads each piece as a base 16 number, so "C0 05" gives 192 and 5. An empty
// string gives no bytes. toUInt() is not asked whether it succeeded: a piece that is no hex number
// comes out as 0, so the rows have to be written correctly.
std::vector<std::uint8_t> bytesOf(const QString &hex)
{
    std::vector<std::uint8_t> bytes;
    for (const QString &b : hex.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        bytes.push_back(static_cast<std::uint8_t>(b.toUInt(nullptr, 16)));
    return bytes;
}

// Compares messages as text, so that a failing row prints readable hex. The status byte shows in
// each entry even where running status left it out of the input.
QStringList hexOf(const std::vector<Message> &messages)
{
    QStringList out;
    for (const Message &m : messages)
        out << messageHex(m);
    return out;
}

// Feeds the text to a new parser, so no running status carries over from an earlier call, and
// returns the first message alone. When nothing was completed the result is a default Message. A
// caller that must notice further messages has to compare the hex, as words() does.
Message parsedOne(const QString &hex)
{
    Parser parser;
    std::vector<Message> out;
    const std::vector<std::uint8_t> bytes = bytesOf(hex);
    parser.feed(bytes.data(), bytes.size(), out);
    return out.empty() ? Message() : out.front();
}

// The middle number is what the command type makes of it: for TYPE_PC it is the program, so
// cmd(TYPE_PC, 5, 1) is the command that "C0 05" is traced to.
Cmd cmd(int type, int cc, int ch) { return Cmd{type, cc, ch}; }

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot it
// is named after, which then runs once per row. The class has no fields, so no test depends on
// what another one left behind.
class TestMidi : public QObject {
    Q_OBJECT
private slots:
    void parser_data();
    void parser();
    void longSysExIsKeptInPart();
    void sysExCutShortSaysSo();
    void words_data();
    void words();
    void builtMessages_data();
    void builtMessages();
    void gearNames_data();
    void gearNames();
    void trace_data();
    void trace();
    void monitorLine();
};

void TestMidi::parser_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("messages");
    // Counts the bytes that ended up in no message, status bytes included, over the whole input.
    QTest::addColumn<int>("stray");
    QTest::newRow("program change") << "C0 05" << QStringList{"C0 05"} << 0;
    // 3E 00 arrives without a status and takes over the 90 before it; the message that comes out
    // has the status written back in.
    QTest::newRow("running status") << "90 3C 64 3E 00" << QStringList{"90 3C 64", "90 3E 00"} << 0;
    // A program change has one data byte, so each further data byte completes another message.
    QTest::newRow("running status of a PC") << "C3 01 02 03" << QStringList{"C3 01", "C3 02", "C3 03"} << 0;
    // Real-time bytes may arrive in the middle of another message. The clock comes out first
    // because it is complete first; the CC then finishes with its bytes intact.
    QTest::newRow("clock inside a CC") << "B0 F8 45 01" << QStringList{"F8", "B0 45 01"} << 0;
    QTest::newRow("real-time keeps running status") << "C0 01 FE 02" << QStringList{"C0 01", "FE", "C0 02"} << 0;
    // The clock overtakes the SysEx that began before it, and F8 must not stay among the SysEx
    // bytes.
    QTest::newRow("clock inside a SysEx") << "F0 7E F8 01 F7" << QStringList{"F8", "F0 7E 01 F7"} << 0;
    QTest::newRow("stray data first") << "05 06 C0 07" << QStringList{"C0 07"} << 2;
    // The new status C0 arrives while the CC still waits for its value, so B0 and 45 are both
    // given up and counted.
    QTest::newRow("truncated CC dropped") << "B0 45 C0 05" << QStringList{"C0 05"} << 2;
    QTest::newRow("lone status dropped") << "90 C0 05" << QStringList{"C0 05"} << 1;
    // Unlike an unfinished CC, an unfinished SysEx is delivered, without an F7. Its bytes are in a
    // message and so do not count as stray.
    QTest::newRow("SysEx cut short by a status") << "F0 01 02 C0 05" << QStringList{"F0 01 02", "C0 05"} << 0;
    QTest::newRow("stray SysEx end") << "F7 C0 01" << QStringList{"C0 01"} << 1;
    // F3 takes one data byte and cancels the running 90, which leaves 3E and 64 without a status:
    // two stray bytes.
    QTest::newRow("system common ends running status")
        << "90 3C 64 F3 01 3E 64" << QStringList{"90 3C 64", "F3 01"} << 2;
    // A SysEx leaves no running status behind, so the 05 after it belongs to nothing.
    QTest::newRow("data after a SysEx has no status") << "F0 01 F7 05" << QStringList{"F0 01 F7"} << 1;
    // These four status bytes take no data, the undefined F4, F5 and FD included, so each is a
    // message of its own.
    QTest::newRow("tune request and undefined") << "F6 F4 F5 FD" << QStringList{"F6", "F4", "F5", "FD"} << 0;
    QTest::newRow("song position") << "F2 01 01" << QStringList{"F2 01 01"} << 0;
    QTest::newRow("pitch bend") << "E5 00 40" << QStringList{"E5 00 40"} << 0;
}

// Whole or byte by byte (as a port may hand them over), the same messages.
void TestMidi::parser()
{
    QFETCH(QString, input);
    QFETCH(QStringList, messages);
    QFETCH(int, stray);
    const std::vector<std::uint8_t> bytes = bytesOf(input);
    Parser whole;
    std::vector<Message> out;
    whole.feed(bytes.data(), bytes.size(), out);
    QCOMPARE(hexOf(out), messages);
    QCOMPARE(int(whole.strayBytes()), stray);

    // A second parser, because the first one already holds a stray count and perhaps a running
    // status. This one has to carry a half-read message from one feed() call to the next. The
    // messages pile up in `pieces`, since feed() adds to the vector it is given.
    Parser split;
    std::vector<Message> pieces;
    for (std::uint8_t b : bytes)
        split.feed(&b, 1, pieces);
    QCOMPARE(hexOf(pieces), messages);
    QCOMPARE(int(split.strayBytes()), stray);
}

void TestMidi::longSysExIsKeptInPart()
{
    // A 1 MB dump: one message, its length whole, only its start kept.
    std::vector<std::uint8_t> dump(1 << 20, 0x11);
    // The filler 0x11 is below 0x80 and so counts as data; F0 and F7 at the ends make the block
    // one complete SysEx.
    dump.front() = 0xF0;
    dump.back() = 0xF7;
    Parser parser;
    std::vector<Message> out;
    // Feeds pieces of 1000 bytes. The last one has 576 (1048576 = 1048 * 1000 + 576), and std::min
    // keeps the read inside the vector.
    for (std::size_t at = 0; at < dump.size(); at += 1000)
        parser.feed(dump.data() + at, std::min<std::size_t>(1000, dump.size() - at), out);
    QCOMPARE(out.size(), std::size_t(1));
    QCOMPARE(out[0].kind, MessageKind::SysEx);
    // The length counts what arrived, while bytes holds the first kSysExKept of them. Code that
    // needs the real size must therefore use length and not bytes.size().
    QCOMPARE(out[0].length, dump.size());
    QCOMPARE(out[0].bytes.size(), kSysExKept);
    QVERIFY(out[0].truncated);
    // A message kept in part is not one cut short: the F7 did arrive, so the words do not say "cut
    // short" although truncated is set.
    QCOMPARE(messageWords(out[0]), QStringLiteral("SysEx, 1048576 bytes"));
    QVERIFY(messageHex(out[0]).startsWith(QStringLiteral("F0 11 11")));
    QVERIFY(messageHex(out[0]).endsWith(QStringLiteral("\u2026 (1048576 bytes)")));
    // The parser goes on as before.
    const std::uint8_t pc[] = {0xC0, 0x05};
    // feed() appends, so the dump has to be taken out before the next comparison.
    out.clear();
    parser.feed(pc, 2, out);
    QCOMPARE(hexOf(out), QStringList{"C0 05"});
}

void TestMidi::sysExCutShortSaysSo()
{
    // C0 ends the SysEx before its F7. The count is 3, for F0 01 02; the status that broke in
    // belongs to the next message.
    QCOMPARE(messageWords(parsedOne("F0 01 02 C0")), QStringLiteral("SysEx, 3 bytes, cut short"));
}

void TestMidi::words_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("words");
    QTest::newRow("pc") << "C0 05" << "ch 1 PC 5";
    QTest::newRow("cc") << "B0 45 01" << "ch 1 CC 69 value 1";
    // The low half of the status byte counts channels from 0 and the words count from 1, so F
    // reads as 16.
    QTest::newRow("channel 16") << "CF 00" << "ch 16 PC 0";
    // 3C is note 60, which is C4 here: 60 / 12 = 5, and octaves start at -1.
    QTest::newRow("note on") << "91 3C 64" << "ch 2 note on C4 velocity 100";
    // 15 is note 21: 21 / 12 = 1 gives octave 0, and the remainder 9 is an A.
    QTest::newRow("note off") << "80 15 00" << "ch 1 note off A0 velocity 0";
    QTest::newRow("sharp, lowest octave") << "90 01 01" << "ch 1 note on C#-1 velocity 1";
    QTest::newRow("poly aftertouch") << "A1 3C 1E" << "ch 2 aftertouch C4 pressure 30";
    QTest::newRow("channel aftertouch") << "D0 40" << "ch 1 aftertouch pressure 64";
    // A bend is 14 bits with the low seven first, shown relative to the centre: 0 + 64 * 128 =
    // 8192, less 8192, is 0.
    QTest::newRow("bend centre") << "E0 00 40" << "ch 1 pitch bend 0";
    // The top of the range: 127 + 127 * 128 = 16383, less 8192, is 8191. An upward bend carries a
    // plus sign.
    QTest::newRow("bend up") << "E0 7F 7F" << "ch 1 pitch bend +8191";
    QTest::newRow("bend down") << "E0 00 00" << "ch 1 pitch bend -8192";
    QTest::newRow("sysex") << "F0 7E 01 F7" << "SysEx, 4 bytes";
    QTest::newRow("clock") << "F8" << "clock";
    QTest::newRow("active sensing") << "FE" << "active sensing";
    QTest::newRow("start") << "FA" << "start";
    // Low seven bits first here too: 1 + 1 * 128 = 129.
    QTest::newRow("song position") << "F2 01 01" << "song position 129";
    QTest::newRow("song select") << "F3 07" << "song select 7";
    // The data byte is shown as one number, 0x12 = 18, and is not split into its piece and value
    // halves.
    QTest::newRow("time code") << "F1 12" << "time code quarter frame 18";
}

void TestMidi::words()
{
    QFETCH(QString, hex);
    QFETCH(QString, words);
    const Message m = parsedOne(hex);
    // Checks the row itself as well: if the text held more than one message, or a stray byte, the
    // hex of the first message would not equal it.
    QCOMPARE(messageHex(m), hex);
    QCOMPARE(messageWords(m), words);
}

void TestMidi::builtMessages_data()
{
    QTest::addColumn<bool>("isPc");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("number");
    // Ignored for a program change, which has one data byte; those rows put 0 here.
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("hex");
    QTest::newRow("pc ch 1") << true << 1 << 5 << 0 << "C0 05";
    QTest::newRow("pc ch 16 top") << true << 16 << 127 << 0 << "CF 7F";
    QTest::newRow("cc") << false << 3 << 69 << 1 << "B2 45 01";
    QTest::newRow("cc top") << false << 16 << 127 << 127 << "BF 7F 7F";
}

// What the computer sends is a whole message the parser reads back as itself.
void TestMidi::builtMessages()
{
    QFETCH(bool, isPc);
    QFETCH(int, channel);
    QFETCH(int, number);
    QFETCH(int, value);
    QFETCH(QString, hex);
    // Channels go in as 1 to 16 and are sent as 0 to 15: channel 3 with CC 69 and value 1 becomes
    // B2 45 01.
    const Message m = isPc ? programChange(channel, number) : controlChange(channel, number, value);
    QCOMPARE(messageHex(m), hex);
    // A built message holds all its bytes, so its length and the number kept must agree.
    QCOMPARE(m.length, m.bytes.size());
    QCOMPARE(m.channel(), channel);
    QCOMPARE(messageHex(parsedOne(hex)), hex);
    QCOMPARE(parsedOne(hex).kind, m.kind);
}

void TestMidi::gearNames_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("gear");
    QTest::newRow("own PC name") << "C0 05" << "Clean";
    // B1 is channel 2, the one gearNames() gives the delay. 14 is CC 20, and value 1 has a label
    // of its own.
    QTest::newRow("device CC with value label") << "B1 14 01" << "Delay Time: 1/8";
    // CC 80 with value 112: the label belongs to a range of values and not to a single one.
    QTest::newRow("device CC, range label") << "B1 50 70" << "Freeze: On";
    // PC 5 has a name on channel 1 alone, so the same number on channel 2 finds none.
    QTest::newRow("other channel") << "C1 05" << "";
    QTest::newRow("unnamed CC") << "B0 45 01" << "";
    // The first data byte is 5, the number of the named PC, on the same channel. The kind of
    // message has to be compared too.
    QTest::newRow("a note has no gear name") << "90 05 40" << "";
}

void TestMidi::gearNames()
{
    QFETCH(QString, hex);
    QFETCH(QString, gear);
    GearLibrary library;
    const GearCsvResult read = readGearCsv(gearfixture::delayFile(), QStringLiteral("delay.csv"));
    // Stops here if the fixture was not read, so that the names below are not looked up in a
    // library without the device.
    QCOMPARE(read.status, GearCsvResult::Read);
    library.putDevice(read.device);
    library.setChannelDevice(2, read.device.id());
    // The own name is for channel 1 and the device above for channel 2, so each row shows which of
    // the two sources answered.
    library.setOwnName(1, GearKind::PC, 5, QStringLiteral("Clean"));
    QCOMPARE(messageGearName(parsedOne(hex), library), gear);
}

void TestMidi::trace_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QStringList>("hits");
    // Pages, switches and commands count from 1 in the text and from 0 in the model: ias[0].cmd[1]
    // is switch 1, command 2.
    const QString ia1 = QStringLiteral("IA 1 \"ia1\", page 1 switch 1, command 2");
    const Edit pc5 = [](Model &m) { m.ias[0].cmd[1] = cmd(TYPE_PC, 5, 1); };
    QTest::newRow("pc") << pc5 << "C0 05" << QStringList{ia1};
    QTest::newRow("pc, other number") << pc5 << "C0 06" << QStringList{};
    QTest::newRow("pc, other channel") << pc5 << "C1 05" << QStringList{};
    QTest::newRow("cc of the same number is not a pc") << pc5 << "B0 05 00" << QStringList{};
    // Captures pc5 by value, because the edit is stored in the table and runs after this function
    // has returned.
    const Edit offset = [pc5](Model &m) {
        pc5(m);
        m.settings.var_global_preset_offset = 1;
    };
    // With the offset on, the stored 5 goes out as 4, so the trace has to look for 4.
    QTest::newRow("preset offset: one less on the wire") << offset << "C0 04" << QStringList{ia1};
    QTest::newRow("preset offset: the shown number is not sent") << offset << "C0 05" << QStringList{};
    // One less than 0 would be -1, whose low seven bits are 7F. The row makes sure that program
    // 127 is not traced to this button.
    QTest::newRow("preset offset: PC 0 sends nothing")
        << Edit([](Model &m) {
               m.ias[0].cmd[0] = cmd(TYPE_PC, 0, 1);
               m.settings.var_global_preset_offset = 1;
           })
        << "C0 7F" << QStringList{};
    const Edit ccSwitch = [](Model &m) { m.ias[7].cmd[0] = cmd(TYPE_CCONOFF, 69, 3); };
    // Entry 7 is on page 7 / 6 + 1 = 2, at switch 7 % 6 + 1 = 2.
    const QStringList ia8{QStringLiteral("IA 8 \"ia8\", page 2 switch 2, command 1")};
    // The command stores no value, so both 7F and 00 lead back to the same button.
    QTest::newRow("cc switch, on") << ccSwitch << "B2 45 7F" << ia8;
    QTest::newRow("cc switch, off") << ccSwitch << "B2 45 00" << ia8;
    QTest::newRow("cc switch, other channel") << ccSwitch << "B0 45 7F" << QStringList{};
    // For TYPE_CCVALUE the third number is the value to send, not a channel; the channel comes
    // from the settings. That makes channel 2, CC 20 and value 3: B1 14 03.
    const Edit ccValue = [](Model &m) {
        m.settings.var_global_midi_channel = 2;
        m.ias[35].cmd[5] = cmd(TYPE_CCVALUE, 20, 3); // value 3 on the primary device's channel
    };
    const QStringList ia36{QStringLiteral("IA 36 \"ia36\", page 6 switch 6, command 6")};
    QTest::newRow("cc value on the primary channel") << ccValue << "B1 14 03" << ia36;
    QTest::newRow("cc value, other value") << ccValue << "B1 14 04" << QStringList{};
    QTest::newRow("cc value, channel 1") << ccValue << "B0 14 03" << QStringList{};
    // The button stores 2 and 1, yet the message is CC 34 with value 5: neither number is taken
    // from the button, and it is still a hit.
    QTest::newRow("scene select by the global scenes cc")
        << Edit([](Model &m) { m.ias[2].cmd[0] = cmd(TYPE_SCENES, 2, 1); }) << "B0 22 05"
        << QStringList{QStringLiteral("IA 3 \"ia3\", page 1 switch 3, command 1")};
    // The 9 in the third place is not used as a channel: the settings say 4, hence C3. The offset
    // turns preset 10 into 9.
    QTest::newRow("favorite preset on the primary channel, offset")
        << Edit([](Model &m) {
               m.ias[4].cmd[0] = cmd(TYPE_FAVORITEPRESET, 10, 9);
               m.settings.var_global_midi_channel = 4;
               m.settings.var_global_preset_offset = 1;
           })
        << "C3 09" << QStringList{QStringLiteral("IA 5 \"ia5\", page 1 switch 5, command 1")};
    // The edit fills entry 20 before entry 1, but the hits are expected in the order of the
    // entries.
    QTest::newRow("several buttons, in order")
        << Edit([](Model &m) {
               m.ias[20].cmd[3] = cmd(TYPE_PC, 9, 1);
               m.ias[1].cmd[0] = cmd(TYPE_PC, 9, 1);
               m.ias[1].name = QStringLiteral("Lead");
           })
        << "C0 09"
        << QStringList{QStringLiteral("IA 2 \"Lead\", page 1 switch 2, command 1"),
                       QStringLiteral("IA 21 \"ia21\", page 4 switch 3, command 4")};
    QTest::newRow("page change sends nothing numbered")
        << Edit([](Model &m) { m.ias[0].cmd[0] = cmd(TYPE_PAGE_NUMBER, 3, 1); }) << "C0 03" << QStringList{};
    // The command in entry MAX2 decides whether the action stored in entry MAX2 + 2 can be sent at
    // all. The next row leaves it out and expects no hit.
    QTest::newRow("pedrin action")
        << Edit([](Model &m) {
               m.ias[MAX2].cmd[0] = cmd(TYPE_CCONOFF, 1, 1);
               m.ias[MAX2 + 2].cmd[0] = cmd(TYPE_PC, 7, 1);
           })
        << "C0 07" << QStringList{QStringLiteral("Pedrin Right Button - Normal Press \"ia39\"")};
    QTest::newRow("a pedal's stored actions send nothing")
        << Edit([](Model &m) { m.ias[MAX2 + 2].cmd[0] = cmd(TYPE_PC, 7, 1); }) << "C0 07" << QStringList{};
    QTest::newRow("a note is not traced") << pc5 << "90 05 40" << QStringList{};
}

void TestMidi::trace()
{
    QFETCH(Edit, edit);
    QFETCH(QString, hex);
    QFETCH(QStringList, hits);
    Model model;
    // Each row edits a default Model, so an expected name such as "ia8" is the model's own default
    // and nothing else is set up.
    edit(model);
    QStringList texts;
    for (const TraceHit &hit : traceMessage(parsedOne(hex), model))
        texts << hit.text;
    QCOMPARE(texts, hits);
}

void TestMidi::monitorLine()
{
    Model model;
    model.ias[6].cmd[0] = cmd(TYPE_PC, 5, 1);
    GearLibrary library;
    library.setOwnName(1, GearKind::PC, 5, QStringLiteral("Clean"));
    // Built in local time, so the line reads 10:20:30.456 in whatever time zone the test runs.
    const qint64 when = QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30, 456)).toMSecsSinceEpoch();

    const MonitorLine traced = describeMessage(parsedOne("C0 05"), when, model, library);
    QCOMPARE(traced.toText(), QStringLiteral("10:20:30.456  C0 05  ch 1 PC 5 \u2014 Clean  \u2190 IA 7 \"ia7\", "
                                             "page 2 switch 1, command 1"));
    const QJsonObject json = traced.toJson();
    QCOMPARE(json.value("words").toString(), QStringLiteral("ch 1 PC 5"));
    QCOMPARE(json.value("gear").toString(), QStringLiteral("Clean"));
    QCOMPARE(json.value("sentBy").toArray().size(), 1);
    // The JSON counts from 1 like the text: ias[6] is button 7, the first one of page 2.
    QCOMPARE(json.value("sentBy").toArray()[0].toObject().value("ia").toInt(), 7);
    QCOMPARE(json.value("sentBy").toArray()[0].toObject().value("page").toInt(), 2);

    const MonitorLine untraced = describeMessage(parsedOne("B0 45 01"), when, model, library);
    QCOMPARE(untraced.toText(), QStringLiteral("10:20:30.456  B0 45 01  ch 1 CC 69 value 1  (no button sends it)"));
    QVERIFY(untraced.toJson().value("sentBy").toArray().isEmpty());

    // Without settings a message is named, never said to be sent by no button.
    const MonitorLine named = describeMessage(parsedOne("C0 05"), when, nullptr, library);
    QCOMPARE(named.toText(), QStringLiteral("10:20:30.456  C0 05  ch 1 PC 5 \u2014 Clean"));
    QVERIFY(!named.toJson().contains("sentBy"));
    // A clock is not traced, so even with settings at hand the line does not add that no button
    // sends it.
    QCOMPARE(describeMessage(parsedOne("F8"), when, model, library).toText(),
             QStringLiteral("10:20:30.456  F8  clock"));
}

// Runs with a QCoreApplication, so no display is needed. The .moc include below is required
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestMidi)
#include "test_midi.moc"
