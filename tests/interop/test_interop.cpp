// Files written through the editor's save path, read by tools that share no
// code with it: srecord checks every record strictly and compares the data
// with what the editor holds, and the real avrdude writes each file to a
// simulated controller and reads it back.
#include "image_fixture.h"
#include "transfer/file_transfer.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <array>

using namespace bq;

namespace {

// Saves a file through the editor's load, encode and write functions and lets outside programs
// judge it. initTestCase() finds the tools and starts one simulated controller that serves all
// rows over the same link. Each row gives the bytes to load and says whether the model is edited
// and whether the file is saved or must be refused. run() waits for each program to end, so erase,
// write and read follow one another on that link. The expected bytes come from heldBytes(), which
// parses the image's records on its own.
constexpr int kEepromBytes = 4096;
constexpr int kProcessTimeoutMs = 100000;

// Fills the gaps from 0 up to but not including 0x1000, which is 4096, with 0xFF and cuts off the
// rest. Applied to both files, it makes a blank byte left out of one equal to an 0xFF written in
// the other.
const QStringList kEepromRange = {"-fill", "0xFF", "0", "0x1000", "-crop", "0", "0x1000"};

struct Run {
    // Stays -1 when the program did not start, crashed or timed out, so it never passes for
    // success. A check that expects failure has to look at the text as well.
    int code = -1;
    QString output; // stdout and stderr, for the failure message
    // Kept apart from the output because a warning on stderr fails the srec_info check even with
    // exit code 0.
    QByteArray errors;
};

Run run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    Run r;
    // waitForFinished() is also false for a program that could not be started. The kill and second
    // wait end a hung process before its QProcess is destroyed.
    if (!process.waitForFinished(kProcessTimeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        r.output = program + QStringLiteral(" did not finish: ") + process.errorString();
        return r;
    }
    r.code = process.exitCode();
    // Reading empties the channel, so stderr is stored first and joined to the output from the
    // copy.
    r.errors = process.readAllStandardError();
    r.output = QString::fromLocal8Bit(process.readAllStandardOutput() + r.errors);
    return r;
}

QString tool(const char *name)
{
    // Gives an empty string when the program is not found; initTestCase() checks for that.
    return QStandardPaths::findExecutable(QLatin1String(name));
}

// The data bytes of the image's records, by address, from 0 to the end of
// the last one. Parsed here, not by the core, so a fault there shows.
QByteArray heldBytes(const HexImage &image)
{
    QByteArray bytes;
    for (const std::string &line : image.newLines) {
        const std::string r = fixture::bare(line);
        // A record is a colon, two digits of count, four of address, two of type, the data and two
        // of checksum, so 11 characters is the shortest. Only type 00 carries data.
        if (r.size() < 11 || r.substr(7, 2) != "00")
            continue;
        const int count = std::stoi(r.substr(1, 2), nullptr, 16);
        const int address = std::stoi(r.substr(3, 4), nullptr, 16);
        // Grows but never shrinks, so the order of the records does not matter, and gaps hold
        // 0xFF. A record with count 20 at address 0FE0 ends at 32 + 4064 = 4096.
        if (bytes.size() < address + count)
            bytes.resize(address + count, char(0xFF));
        for (int i = 0; i < count; ++i)
            bytes[address + i] = char(std::stoi(r.substr(9 + 2 * i, 2), nullptr, 16));
    }
    return bytes;
}

QByteArray templateText() { return fixture::readFile(QStringLiteral(BQ_SOURCE_DIR "/bin/default.hex")); }

std::vector<std::string> templateLines() { return fixture::splitLines(templateText()); }

QByteArray withMarker(int marker)
{
    HexImage image;
    image.newLines = templateLines();
    fixture::setByte(image, fixture::kMarkerRecord, fixture::kMarkerByte, marker);
    return fixture::joined(image.newLines);
}

// Relies on the template having bare line feeds; existing carriage returns would be doubled.
QByteArray withCrlf() { return templateText().replace("\n", "\r\n"); }

QByteArray lowerCase() { return templateText().toLower(); }

// Every record's checksum off by one, or only the one of `onlyRecord`.
QByteArray wrongChecksums(int onlyRecord = -1)
{
    std::vector<std::string> lines = templateLines();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (onlyRecord >= 0 && static_cast<int>(i) != onlyRecord)
            continue;
        std::string &line = lines[i];
        // The line still has its one-character end, so the two checksum digits start three from
        // the back.
        const size_t at = line.size() - 3;
        line.replace(at, 2, fixture::hex2(std::stoi(line.substr(at, 2), nullptr, 16) + 1));
    }
    return fixture::joined(lines);
}

// Records past the mapped ones split into shorter ones: 16+16 in the
// middle, 16+8+8 as the last data record.
QByteArray shortRecordsPast84()
{
    std::vector<std::string> lines = templateLines();
    const auto split = [&](int index, const std::vector<int> &sizes) {
        const std::string r = fixture::bare(lines[index]);
        std::vector<std::string> parts;
        int offset = 0;
        for (int size : sizes) {
            std::vector<int> bytes;
            // i + 1 is never zero, so the XOR changes each byte, and a part that fell back to the
            // template's data would show.
            for (int i = offset; i < offset + size; ++i)
                bytes.push_back(std::stoi(r.substr(9 + 2 * i, 2), nullptr, 16) ^ (i + 1));
            parts.push_back(fixture::record(index * fixture::kRecordBytes + offset, bytes));
            offset += size;
        }
        lines.erase(lines.begin() + index);
        lines.insert(lines.begin() + index, parts.begin(), parts.end());
    };
    // The later line goes first. Splitting 90 adds a line, after which the old 127 would stand at
    // 128.
    split(127, {16, 8, 8});
    split(90, {16, 16});
    return fixture::joined(lines);
}

// Touches every kind of field with what a user or a damaged file can put
// there: names that are not ASCII or too long, numbers out of range, every
// flag, page names and colours, Pedrin actions, every setting.
void editEveryField(Model &model)
{
    const QStringList names = {QStringLiteral("Größe"), QStringLiteral("Ωmega"), QStringLiteral("\U0001F3B8ab"),
                               QStringLiteral("Far too long a name"), QString(), QStringLiteral("ab"),
                               QStringLiteral("é")};
    const std::array<int, 7> numbers = {300, -5, 0, 255, 127, 1, 256};
    for (int n = 0; n < MAX4; ++n) {
        IA &ia = model.ias[n];
        ia.name = names[n % names.size()];
        // Each command takes three neighbouring numbers, and the start moves with n and j: 300,
        // -5, 0 for the first slot of the first entry and -5, 0, 255 for the first slot of the
        // next.
        for (int j = 0; j < SLOTS; ++j)
            ia.cmd[j] = Cmd{numbers[(n + j) % numbers.size()], numbers[(n + j + 1) % numbers.size()],
                            numbers[(n + j + 2) % numbers.size()]};
        ia.steps = n % 2 == 1;
        ia.group = n % 5;
        ia.color = n % COLOURS;
    }
    const QStringList pageNames = {QStringLiteral("Seite Größe"), QStringLiteral("A very long page name"), QString(),
                                   QStringLiteral("Ωπ"), QStringLiteral("live"), QStringLiteral("\U0001F3B8")};
    // Indexed without a modulo, so PAGES must not exceed the six names listed.
    for (int p = 0; p < PAGES; ++p)
        model.pages[p] = PageRecord{pageNames[p], numbers[p]};
    // Pointers to members let one loop write all the listed settings, cycling through the numbers:
    // the eighth gets 300 again. A setting added to the struct stays untouched until it is listed
    // here.
    int Settings::*const fields[] = {
        &Settings::var_exp1_cc, &Settings::var_exp1_ch, &Settings::var_auto1_cc, &Settings::var_auto1_ch,
        &Settings::var_exp1_auto_onoff, &Settings::var_exp1_resend, &Settings::var_exp1_min_cc,
        &Settings::var_exp1_max_cc, &Settings::var_global_preset_offset, &Settings::var_global_reset_steps,
        &Settings::var_global_cc_start_value, &Settings::var_global_long_press, &Settings::var_global_reset_lcd,
        &Settings::var_global_start_page, &Settings::var_global_looper_page, &Settings::var_global_midi_channel,
        &Settings::var_global_start_preset, &Settings::var_global_scenes_cc, &Settings::var_global_exp1_min,
        &Settings::var_global_exp1_max};
    int i = 0;
    for (int Settings::*field : fields)
        model.settings.*field = numbers[i++ % numbers.size()];
}

} // namespace

class TestInterop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void otherToolsReadTheSavedFile_data();
    void otherToolsReadTheSavedFile();

private:
    // The port is the simulator's link, so no real device is involved. The operation comes after
    // the fixed options.
    Run avrdude(const QStringList &operation) const
    {
        return run(m_avrdude, QStringList{"-p", "m1284p", "-c", "arduino", "-P", m_link, "-b", "115200"} + operation);
    }

    // Declared before m_sim and therefore destroyed after it: the simulator's link and EEPROM file
    // lie in this folder.
    QTemporaryDir m_dir;
    QProcess m_sim;
    QString m_link, m_avrdude, m_srecInfo, m_srecCmp;
};

void TestInterop::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_avrdude = tool("avrdude");
    m_srecInfo = tool("srec_info");
    m_srecCmp = tool("srec_cmp");
    QVERIFY2(!m_avrdude.isEmpty() && !m_srecInfo.isEmpty() && !m_srecCmp.isEmpty(),
             "avrdude and srecord (srec_info, srec_cmp) must be installed");
    m_link = m_dir.filePath(QStringLiteral("tty"));
    m_sim.start(QStringLiteral(BQ_SIM), {"--link", m_link, "--eeprom", m_dir.filePath(QStringLiteral("eeprom.bin"))});
    QByteArray out;
    // The word may arrive in pieces, so output is collected until it is complete. The loop also
    // ends after five seconds of silence or when the simulator exits, and the check below then
    // fails.
    while (!out.contains("ready\n") && m_sim.waitForReadyRead(5000))
        out += m_sim.readAllStandardOutput();
    QVERIFY2(out.contains("ready\n"), m_sim.readAllStandardError().constData());
}

void TestInterop::cleanupTestCase()
{
    // Asks the simulator to end and kills it only if it has not done so within five seconds.
    m_sim.terminate();
    if (!m_sim.waitForFinished(5000))
        m_sim.kill();
}

void TestInterop::otherToolsReadTheSavedFile_data()
{
    QTest::addColumn<QByteArray>("loaded"); // the file the editor loads
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("saved"); // false: `loaded` itself is checked, and must be refused

    QTest::newRow("template as loaded") << templateText() << false << true;
    QTest::newRow("template, every field edited") << templateText() << true << true;
    QTest::newRow("marker 10") << withMarker(0x10) << false << true;
    QTest::newRow("CRLF line ends") << withCrlf() << false << true;
    QTest::newRow("lower-case hex") << lowerCase() << false << true;
    QTest::newRow("lower-case hex, CRLF, edited") << QByteArray(lowerCase()).replace("\n", "\r\n") << true << true;
    // With every checksum off by one the file still loads, and srec_info must find the saved one
    // in order. The last row has the same fault in a single record, and that file counts as
    // refused.
    QTest::newRow("wrong checksums") << wrongChecksums() << false << true;
    QTest::newRow("shorter records past 84") << shortRecordsPast84() << false << true;
    QTest::newRow("not saved: one wrong checksum is refused") << wrongChecksums(5) << false << false;
}

void TestInterop::otherToolsReadTheSavedFile()
{
    QFETCH(QByteArray, loaded);
    QFETCH(bool, edit);
    QFETCH(bool, saved);
    // Makes a file name of the row's name, such as CRLF-line-ends, so rows sharing the folder do
    // not overwrite each other's files.
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]+"), "-");
    const QString source = m_dir.filePath(tag + QStringLiteral("-loaded.hex"));
    const QString file = m_dir.filePath(tag + QStringLiteral(".hex"));
    const QString expected = m_dir.filePath(tag + QStringLiteral("-expected.bin"));
    const QString back = m_dir.filePath(tag + QStringLiteral("-back.hex"));
    QVERIFY(fixture::writeFile(source, loaded));

    if (!saved) {
        // Shows that both tools do notice a wrong checksum; without that, their silence about the
        // saved files would prove little. The message is checked too, since a program that failed
        // to start also has a nonzero code.
        const Run info = run(m_srecInfo, {source, "-intel"});
        QVERIFY2(info.code != 0 && info.errors.contains("checksum"), qPrintable(info.output));
        const Run write = avrdude({"-U", QStringLiteral("eeprom:w:%1:i").arg(source)});
        QVERIFY2(write.code != 0 && write.output.contains(QStringLiteral("checksum mismatch")),
                 qPrintable(write.output));
        return;
    }

    // The "save to computer" handler's path.
    HexImage image;
    Model model;
    const DecodeResult load = loadFromFile(source, image, model);
    QVERIFY(load.decoded);
    if (edit)
        editEveryField(model);
    // The model is encoded into the image loaded above, and writeToFile() gets only that image, so
    // edits have to be in it by then.
    const Outcome encoded = encodeForSave(image, model);
    QVERIFY2(encoded.ok, qPrintable(encoded.message));
    const Outcome written = writeToFile(file, image);
    QVERIFY2(written.ok, qPrintable(written.message));
    // Taken from memory, not from the written file, so a fault in writing shows up in the
    // comparison.
    const QByteArray held = heldBytes(image);
    QCOMPARE(held.size(), qsizetype(kEepromBytes));
    QVERIFY(fixture::writeFile(expected, held));

    const Run info = run(m_srecInfo, {file, "-intel"});
    QVERIFY2(info.code == 0 && info.errors.isEmpty(), qPrintable(info.output));

    // No filling here: an address missing from the file counts as a difference, although
    // heldBytes() would have put 0xFF there.
    const Run same = run(m_srecCmp, {file, "-intel", expected, "-binary"});
    QVERIFY2(same.code == 0, qPrintable(same.output));

    // A chip erase first (it clears the simulated EEPROM), so the read-back
    // cannot pass on what an earlier row left there.
    const Run erase = avrdude({"-e"});
    QVERIFY2(erase.code == 0, qPrintable(erase.output));
    const Run write = avrdude({"-U", QStringLiteral("eeprom:w:%1:i").arg(file)});
    QVERIFY2(write.code == 0, qPrintable(write.output));
    // Read back into a file of its own and compared by srec_cmp, so the result does not rest on
    // avrdude's own verification.
    const Run read = avrdude({"-U", QStringLiteral("eeprom:r:%1:i").arg(back)});
    QVERIFY2(read.code == 0, qPrintable(read.output));
    const Run roundTrip = run(m_srecCmp, QStringList{file, "-intel"} + kEepromRange + QStringList{back, "-intel"}
                                             + kEepromRange);
    QVERIFY2(roundTrip.code == 0, qPrintable(roundTrip.output));
}

// No widgets are used, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestInterop)
#include "test_interop.moc"
