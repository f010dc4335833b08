// The command line as a user runs it: the real program with arguments, its
// exit status, what it prints, and the files it writes or leaves alone.
#include "image_fixture.h"
#include "pdf_reading.h"
#include "formats/settings_words.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace bq;

namespace {

const QString kProgram = QStringLiteral(BQ_CLI_PROGRAM);
const QString kTemplate = QStringLiteral(BQ_SOURCE_DIR "/bin/default.hex");

// What one call of the program left behind. The status stays at -1 unless the program ended by its
// own exit, so a crash or a timeout can't pass for an expected 0, 1 or 2.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// What a console program printed, with LF line ends: on Windows the
// console's text mode ends every line in CR LF.
QByteArray consoleText(QByteArray printed)
{
#ifdef Q_OS_WIN
    printed.replace("\r\n", "\n");
#endif
    return printed;
}

// A text file as the program writes it here: CR LF line ends on Windows.
QByteArray nativeLines(QByteArray text)
{
#ifdef Q_OS_WIN
    // Expects text with plain LF; text that already had CR LF would end up with two CRs per line.
    text.replace("\n", "\r\n");
#endif
    return text;
}

Run runOnce(const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(kProgram, arguments);
    Run r;
    // Up to two minutes are allowed. The call also returns false when the program never started,
    // so both cases leave the status at -1.
    const bool finished = p.waitForFinished(120000);
    if (finished && p.exitStatus() == QProcess::NormalExit)
        r.status = p.exitCode();
    r.out = consoleText(p.readAllStandardOutput());
    r.err = consoleText(p.readAllStandardError());
    // The code is printed as an unsigned hex number, so -1073741819 reads as c0000005, the form in
    // which Windows lists its system statuses.
    if (r.status < 0) // the log then says how the program ended
        qWarning("%s", qPrintable(QStringLiteral("%1 %2: %3, code 0x%4")
                                      .arg(arguments.join(QLatin1Char(' ')),
                                           finished ? QStringLiteral("crashed") : QStringLiteral("did not start or finish"),
                                           p.errorString())
                                      .arg(uint(p.exitCode()), 0, 16)));
    return r;
}

// The default environment is taken anew at each call, so it holds the BQ_GEAR_FOLDER that
// initTestCase() puts into this process. A normal exit is returned at once, even with a failure
// status; only a status below zero leads to the second run on Windows, and then that run alone
// counts.
Run run(const QStringList &arguments, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    Run r = runOnce(arguments, env);
#ifdef Q_OS_WIN
    // Under Wine a console program very rarely fails to start, or ends with a
    // system status (0xC...) instead of an exit of its own. One more run tells
    // such a hiccup apart from a fault of the program, which ends the same way
    // again (and which the Linux runs under the sanitizers would see).
    if (r.status < 0)
        r = runOnce(arguments, env);
#endif
    return r;
}

// An image whose every byte outside the settings is random, with settings
// that a load keeps as they are (no value the decoder would correct).
HexImage hiddenByteImage(quint32 seed, int records)
{
    QRandomGenerator random(seed);
    HexImage image = fixture::blankImage(records);
    const auto named = fixture::namedBytes();
    // bounded() excludes its limit, so the added one makes `max` itself possible: any(255) covers
    // a whole byte.
    auto any = [&](int max) { return static_cast<int>(random.bounded(max + 1)); };
    auto text = [&](int size) {
        QByteArray t;
        // The first and last characters are capital letters and those between run from 0x20 to
        // 0x7E. Spaces can thus stand only inside a text, and trimming it takes nothing away.
        for (int i = 0; i < size; ++i)
            t += char(i == 0 || i == size - 1 ? 'A' + any(25) : 0x20 + any(0x5E));
        return t;
    };
    // Fills the bytes that namedBytes() doesn't list. The listed ones keep the value of the blank
    // image unless a step below sets them.
    for (int r = 0; r < records; ++r)
        for (int b = 0; b < fixture::kRecordBytes; ++b)
            if (!named.count({r, b}))
                fixture::setByte(image, r, b, any(255));
    // Byte 18 is put together from one entry of each table and the bit 0x02: 0x18, 0x20 and 0x02
    // give 0x3A. The first table leaves out the combinations 0x0C, 0x14 and 0x1C of its three
    // bits, and bit 0x01 stays clear, as the image may hold only values that a load keeps.
    static const int groupBits[] = {0x00, 0x10, 0x08, 0x18, 0x04};
    static const int colourBits[] = {0x00, 0x80, 0x40, 0xC0, 0x20, 0xA0, 0x60, 0xE0};
    for (int n = 0; n < 36; ++n) {
        // Eighteen bytes are six commands of three bytes each; the comparisons further down read
        // them as type, number and channel at 3 * j, 3 * j + 1 and 3 * j + 2. Each may take any
        // value.
        for (int b = 0; b < 18; ++b)
            fixture::setByte(image, n, b, any(255));
        fixture::setByte(image, n, 18, groupBits[any(4)] | colourBits[any(7)] | (any(1) ? 0x02 : 0));
        fixture::setBytes(image, n, 24, text(4));
    }
    // Four groups of three records: k = 0 sets 27, 28 and 29, k = 3 sets 36, 37 and 38. The first
    // of each group stops at 73, while the other two may hold any byte.
    for (int k = 0; k < 4; ++k) {
        fixture::setByte(image, 27 + 3 * k, 22, any(73));
        fixture::setByte(image, 28 + 3 * k, 22, any(255));
        fixture::setByte(image, 29 + 3 * k, 22, any(255));
    }
    fixture::setBytes(image, 77, 0, text(8) + text(8) + text(8) + text(8));
    // The last of these is record 83, which is why an image from here needs at least 84 records.
    for (int p = 0; p < 6; ++p) {
        fixture::setBytes(image, 78 + p, 0, text(12));
        fixture::setByte(image, 78 + p, 12, any(7));
    }
    for (const auto &[r, b] : {std::pair{0, 22}, {1, 22}, {2, 22}, {3, 22}, {17, 23}, {1, 23}, {2, 23}, {42, 22},
                               {4, 23}, {9, 23}, {11, 23}, {8, 23}, {6, 23}, {14, 23}, {7, 23}, {13, 22}, {14, 22}})
        fixture::setByte(image, r, b, any(255));
    // The second value has to be above the first and at most 127. With min = 100 it is 101 +
    // any(26), from 101 to 127; with min = 126 it can only be 127.
    const int min = any(126);
    fixture::setByte(image, 39, 22, min);
    fixture::setByte(image, 40, 22, min + 1 + any(126 - min));
    return image;
}

QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    return fixture::writeFile(path, content) ? path : QString();
}

QString write(const QTemporaryDir &dir, const QString &name, const HexImage &image)
{
    return write(dir, name, fixture::joined(image.newLines));
}

QJsonObject jsonOf(const QByteArray &text) { return QJsonDocument::fromJson(text).object(); }

// A user of their own: the gear library lives in their data folder.
QProcessEnvironment userEnv(const QTemporaryDir &home)
{
    // Starts from this process's environment, where initTestCase() has set BQ_GEAR_FOLDER to the
    // empty library; the insert below replaces it. Two environments built from the same `home` see
    // the same library, which lets a test run several commands one after the other as one user.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("BQ_GEAR_FOLDER", home.filePath("data/brisko-quarnel/gear"));
    return env;
}

const QByteArray kGearHeader =
    "manufacturer,device,section,parameter_name,parameter_description,cc_msb,cc_lsb,cc_min_value,cc_max_value,"
    "cc_default_value,nrpn_msb,nrpn_lsb,nrpn_min_value,nrpn_max_value,nrpn_default_value,orientation,notes,usage\r\n";

// The fields are joined without quoting, so a comma in one of them would shift the later columns;
// `usage` therefore parts its entries with semicolons, and a name with a comma needs a row written
// by hand. The number goes into cc_msb, and the limits are fixed at 0 and 127.
QByteArray gearRow(const QByteArray &maker, const QByteArray &device, const QByteArray &name, const QByteArray &cc,
                   const QByteArray &usage = {})
{
    return maker + ',' + device + ",Main," + name + ",," + cc + ",,0,127,,,,,,,0-based,," + usage + "\r\n";
}

// A small database as it comes unpacked: folders per maker, a byte-order
// mark, a triggers file, and one broken file.
QString writeGearDatabase(const QTemporaryDir &dir)
{
    const QString root = dir.filePath("db");
    auto put = [&](const QString &name, const QByteArray &bytes) { fixture::writeFile(root + '/' + name, bytes); };
    QDir().mkpath(root + "/Vormann");
    QDir().mkpath(root + "/Acme");
    QDir().mkpath(root + "/Zed");
    QDir().mkpath(root + QString::fromUtf8("/Ōtaki"));
    put("Vormann/Echo Two.csv", "\xEF\xBB\xBF" + kGearHeader + gearRow("Vormann", "Echo Two", "Delay Time", "20", "0: 1/4; 1: 1/8; 2~127: Free")
                                  + gearRow("Vormann", "Echo Two", "Freeze", "80", "0-63: Off; 64-127: On"));
    put("Vormann/Echo Two XL.csv", kGearHeader + gearRow("Vormann", "Echo Two XL", "Tempo", "20"));
    put("Vormann/Twin.csv", kGearHeader + gearRow("Vormann", "Twin", "Mix", "7"));
    put("Acme/Twin.csv", kGearHeader + gearRow("Acme", "Twin", "Mix", "7"));
    put("Vormann/Kit.triggers.csv", "manufacturer,device,section,sound_name\r\n");
    put("Zed/Broken.csv", kGearHeader + gearRow("Zed", "Broken", "Gain", "9") + gearRow("Zed", "Broken", "Level", "200"));
    // The second row has a quoted name with a comma and a line break in it, so one record spans
    // two lines of the file. gearNamesInShowDiffAndSheet() expects it back as "Verzögerung, lang"
    // on one line.
    put(QString::fromUtf8("Ōtaki/Ēcho Läb.csv"), kGearHeader + gearRow("Ōtaki", "Ēcho Läb", "Zeit", "20", "0: Kürz; 1: Läng; 2~127: Frei")
                                                 + "\"Ōtaki\",Ēcho Läb,Main,\"Verzögerung,\r\nlang\",,21,,0,127,,,,,,,0-based,,\r\n");
    return root;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data once
// before the rows it feeds. The files in `dir` outlive a single test: orlen.hex is written by
// statusAndMessages_data() and read by importRefusesAndWritesNothing() and
// sheetHoldsEveryNameAndCommand(), so these have to come later. File names share one folder and
// must not clash.
class TestCommandLine : public QObject {
    Q_OBJECT
    QTemporaryDir noGear;

private slots:
    // Commands run without a user of their own find an empty library, also
    // where an earlier test program left one in the shared data folder.
    void initTestCase() { qputenv("BQ_GEAR_FOLDER", noGear.filePath(QStringLiteral("gear")).toUtf8()); }
    void statusAndMessages_data();
    void statusAndMessages();
    void showJsonThenImportGivesTheFileBack_data();
    void showJsonThenImportGivesTheFileBack();
    void importWritesOntoTheBase();
    void importRefusesAndWritesNothing_data();
    void importRefusesAndWritesNothing();
    void diffInWords();
    void sheetHoldsEveryNameAndCommand();
    void readAndSendThroughAvrdude();
    void gearLibrary_data();
    void gearLibrary();
    void gearOwnNamesTravel();
    void gearNamesInShowDiffAndSheet();
    void gearNamesNeverChangeTheBytes();
    void gearLibraryDamagedIsLeftAlone();

private:
    QTemporaryDir dir;
};

void TestCommandLine::statusAndMessages_data()
{
    // Status 2 stands for a command line that can't be used, 1 for input that is missing or
    // refused, 0 for success. `out` and `err` are matched loosely, so an empty value there asks
    // for nothing on its own.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");  // stdout starts with this
    QTest::addColumn<QByteArray>("err");  // stderr contains this
    // The marker byte decides how a file is taken: 0x12 is refused outright, while 0x10 in the
    // next file still loads with a warning.
    const QString orlen = [&] {
        HexImage image = fixture::blankImage();
        fixture::setByte(image, fixture::kMarkerRecord, fixture::kMarkerByte, 0x12);
        return write(dir, "orlen.hex", image);
    }();
    const QString marker10 = [&] {
        HexImage image = fixture::blankImage();
        fixture::setByte(image, fixture::kMarkerRecord, fixture::kMarkerByte, 0x10);
        return write(dir, "marker10.hex", image);
    }();
    const QString shortFile = write(dir, "short.hex", fixture::blankImage(40));
    // Passed through a shell, this name would be split up and create a file called pwned, which
    // statusAndMessages() looks for after each row.
    const QString weird = write(dir, "a file; $(touch pwned) 'x'.hex", fixture::blankImage());
    QTest::newRow("version") << QStringList{"--version"} << 0 << QByteArray("Brisko Quarnel 1.01 build 230702\n") << QByteArray();
    QTest::newRow("help") << QStringList{"--help"} << 0 << QByteArray("Usage: brisko-quarnel") << QByteArray();
    QTest::newRow("help of a command") << QStringList{"import", "--help"} << 0
                                       << QByteArray("Usage: brisko-quarnel import JSON [--onto BASE.hex] -o OUT.hex")
                                       << QByteArray();
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2 << QByteArray() << QByteArray("Unknown option");
    QTest::newRow("option unknown to the command") << QStringList{"check", "--json", kTemplate} << 2 << QByteArray()
                                                   << QByteArray("Unknown option 'json'");
    QTest::newRow("no file") << QStringList{"check"} << 2 << QByteArray() << QByteArray("Missing arguments.");
    QTest::newRow("two files") << QStringList{"show", kTemplate, kTemplate} << 2 << QByteArray()
                               << QByteArray("Too many arguments.");
    QTest::newRow("import without -o") << QStringList{"import", "x.json"} << 2 << QByteArray() << QByteArray("Missing -o");
    QTest::newRow("check template") << QStringList{"check", kTemplate} << 0 << QByteArray() << QByteArray();
    QTest::newRow("name with shell text") << QStringList{"check", weird} << 0 << QByteArray() << QByteArray();
    QTest::newRow("missing file") << QStringList{"check", dir.filePath("nowhere.hex")} << 1 << QByteArray()
                                  << QByteArray("File does not exist!");
    QTest::newRow("folder") << QStringList{"show", dir.path()} << 1 << QByteArray() << QByteArray("File does not exist!");
    QTest::newRow("Orlen file") << QStringList{"check", orlen} << 1 << QByteArray()
                                << QByteArray("This is a Orlen file. Can't load data!");
    QTest::newRow("too few records") << QStringList{"show", "--json", shortFile} << 1 << QByteArray()
                                     << QByteArray("This is not a settings file: it has 41 records");
    QTest::newRow("other marker loads with the editor's word") << QStringList{"check", marker10} << 0 << QByteArray()
                                                               << QByteArray("Checksum is 10. Should be 11!");
    QTest::newRow("show in words") << QStringList{"show", kTemplate} << 0 << QByteArray("Page 1 \"") << QByteArray();
    QTest::newRow("mistyped command") << QStringList{"shwo", kTemplate} << 2 << QByteArray()
                                      << QByteArray("'shwo' is neither a command nor a file. Try 'brisko-quarnel --help'.");
    QTest::newRow("page number out of range") << QStringList{"export-page", kTemplate, "7", "-o", dir.filePath("p.json")}
                                              << 2 << QByteArray() << QByteArray("7 is not a page number: give 1 to 6.");
    // Nothing here writes b.json, yet status 2 is expected: the number is checked before the file
    // matters.
    QTest::newRow("IA number out of range") << QStringList{"import-button", "b.json", "0", "-o", dir.filePath("o.hex")}
                                            << 2 << QByteArray() << QByteArray("0 is not a button number: give 1 to 36.");
    QTest::newRow("diff of equal files") << QStringList{"diff", kTemplate, kTemplate} << 0 << QByteArray() << QByteArray();
}

void TestCommandLine::statusAndMessages()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const Run r = run(arguments);
    QVERIFY2(r.status == status, r.err.constData());
    QVERIFY2(r.out.startsWith(out), r.out.constData());
    // startsWith() accepts anything when `out` is empty, so failing commands get this extra check:
    // nothing may reach standard output, where a pipe would take it for a result.
    if (out.isEmpty() && status != 0)
        QCOMPARE(r.out, QByteArray());
    QVERIFY2(r.err.contains(err), r.err.constData());
    QVERIFY(!QFileInfo::exists(QDir::current().filePath("pwned")));
}

void TestCommandLine::showJsonThenImportGivesTheFileBack_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("records");
    // 128 records of 32 bytes are the 4096 bytes of the EEPROM; 84 reach exactly to record 83, the
    // last one hiddenByteImage() writes a setting to; 160 go past the end. The seed is also part
    // of the file names, so each row needs its own.
    QTest::newRow("whole EEPROM") << 1u << 128;
    QTest::newRow("only the records the map needs") << 2u << 84;
    QTest::newRow("more records than an EEPROM") << 3u << 160;
}

// Goes from image to JSON and back. The first half checks the JSON against bytes read straight
// from the image, so that an error made alike in writing and reading can't cancel out; the second
// half compares the files.
void TestCommandLine::showJsonThenImportGivesTheFileBack()
{
    QFETCH(quint32, seed);
    QFETCH(int, records);
    const HexImage image = hiddenByteImage(seed, records);
    const QString file = write(dir, QStringLiteral("hidden%1.hex").arg(seed), image);
    const Run shown = run({"show", "--json", file});
    QCOMPARE(shown.status, 0);

    // What the JSON says, read against the bytes themselves.
    const QJsonObject json = jsonOf(shown.out);
    for (int n = 0; n < 36; ++n) {
        const QJsonObject button = json["buttons"].toArray()[n].toObject();
        // Record n holds button n, with its name in bytes 24 to 27. The name starts and ends with
        // a letter, so trimmed() removes nothing here.
        QCOMPARE(button["name"].toString().toLatin1(), fixture::bytesAt(image, n, 24, 4).trimmed());
        for (int j = 0; j < 6; ++j) {
            const QJsonObject cmd = button["commands"].toArray()[j].toObject();
            // The type byte is random, and it may come either as a number under "code" or as a
            // word under "command", which commandCode() turns back into the number.
            const int type = cmd.contains("code") ? cmd["code"].toInt() : commandCode(cmd["command"].toString());
            QCOMPARE(type, fixture::byteAt(image, n, 3 * j));
            QCOMPARE(cmd["cc"].toInt(), fixture::byteAt(image, n, 3 * j + 1));
            QCOMPARE(cmd["ch"].toInt(), fixture::byteAt(image, n, 3 * j + 2));
        }
    }
    QCOMPARE(json["global"].toObject()["scenes_cc"].toInt(), fixture::byteAt(image, 7, 23));
    QCOMPARE(json["expression"].toObject()["min_cc"].toInt(), fixture::byteAt(image, 39, 22));
    QCOMPARE(json["pages"].toArray()[5].toObject()["name"].toString().toLatin1(), fixture::bytesAt(image, 83, 0, 12).trimmed());

    const QString jsonFile = write(dir, QStringLiteral("hidden%1.json").arg(seed), shown.out);
    const QString out = dir.filePath(QStringLiteral("back%1.hex").arg(seed));
    // The same file serves as the base, so the bytes that the JSON doesn't hold come from there
    // and the result must match byte for byte.
    const Run imported = run({"import", jsonFile, "--onto", file, "-o", out});
    QVERIFY2(imported.status == 0, imported.err.constData());
    QCOMPARE(fixture::readFile(out), nativeLines(fixture::readFile(file)));
}

void TestCommandLine::importWritesOntoTheBase()
{
    // Settings of one file onto another: the settings are the JSON's, every
    // other byte the base's; without a base, the template's.
    const HexImage source = hiddenByteImage(7, 128);
    // A different seed gives the base other settings and other hidden bytes, so a byte taken from
    // the wrong file shows up in one of the diffs.
    const HexImage base = hiddenByteImage(8, 128);
    const QString json = write(dir, "seven.json", run({"show", "--json", write(dir, "seven.hex", source)}).out);
    const QString baseFile = write(dir, "eight.hex", base);
    const QString out = dir.filePath("onto.hex");
    QCOMPARE(run({"import", json, "--onto", baseFile, "-o", out}).status, 0);

    QCOMPARE(run({"diff", dir.filePath("seven.hex"), out}).out, QByteArray());
    // Against the base it is the settings that differ: they are listed first, and the last line
    // has to say that the rest is equal.
    const Run sameBytes = run({"diff", "--bytes", baseFile, out});
    QVERIFY(sameBytes.out.endsWith("Bytes outside the settings: none differ\n"));
    QCOMPARE(sameBytes.status, 1); // the settings do differ

    const QString fromTemplate = dir.filePath("template-based.hex");
    QCOMPARE(run({"import", json, "-o", fromTemplate}).status, 0);
    QVERIFY(run({"diff", "--bytes", kTemplate, fromTemplate}).out.endsWith("Bytes outside the settings: none differ\n"));
}

void TestCommandLine::importRefusesAndWritesNothing_data()
{
    QTest::addColumn<QByteArray>("json");  // "" for a JSON file that is not there
    QTest::addColumn<QString>("base");     // "" for the template
    QTest::addColumn<QByteArray>("err");
    // The altered cases start from a JSON that the program printed itself, so that the one change
    // in each is the reason for the refusal. The replacements need the exact spacing of that
    // output; if it changed they would replace nothing, and the rows would fail because the import
    // succeeds.
    const QByteArray good = run({"show", "--json", kTemplate}).out;
    QByteArray tooBig = good;
    tooBig.replace("\"cc\": 20,", "\"cc\": 300,");
    QByteArray version = good;
    version.replace("\"version\": 1", "\"version\": 2");
    const QString orlen = dir.filePath("orlen.hex");
    QTest::newRow("number out of range") << tooBig << QString() << QByteArray(": buttons[6].commands[0].cc: 300 is not 0..255");
    QTest::newRow("other version") << version << QString() << QByteArray(": version: 2 is not a version this editor reads");
    QTest::newRow("not JSON") << QByteArray("Page 1") << QString() << QByteArray("This is not JSON");
    QTest::newRow("no JSON file") << QByteArray() << QString() << QByteArray("File does not exist!");
    QTest::newRow("base the editor refuses") << good << orlen << QByteArray("This is a Orlen file. Can't load data!");
    QTest::newRow("base is a folder") << good << dir.path() << QByteArray("File does not exist!");
}

void TestCommandLine::importRefusesAndWritesNothing()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, base);
    QFETCH(QByteArray, err);
    const QString jsonFile = json.isEmpty() ? dir.filePath("absent.json") : write(dir, "refused.json", json);
    QStringList arguments{"import", jsonFile};
    if (!base.isEmpty())
        arguments << "--onto" << base;
    // Each row runs against both targets: a name that must stay unused, and a file whose content
    // must survive. fresh.hex lies in the shared folder, so a test that created it would break
    // every row here.
    const QString fresh = dir.filePath("fresh.hex");
    const QString existing = write(dir, "existing.hex", QByteArray("keep me\n"));
    for (const QString &out : {fresh, existing}) {
        const Run r = run(arguments + QStringList{"-o", out});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(err), r.err.constData());
    }
    QVERIFY(!QFileInfo::exists(fresh));
    QCOMPARE(fixture::readFile(existing), QByteArray("keep me\n"));
}

void TestCommandLine::diffInWords()
{
    HexImage a = fixture::blankImage();
    fixture::setByte(a, 8, 0, 2); // Page 2, IA 9: CC On/Off cc 20
    fixture::setByte(a, 8, 1, 20);
    fixture::setByte(a, 8, 2, 1);
    HexImage b = a;
    fixture::setByte(b, 8, 1, 21);
    fixture::setByte(b, 20, 20, 0x07); // outside the settings
    fixture::setByte(b, 51, 22, 0x02); // firmware version
    const QString fileA = write(dir, "a.hex", a);
    const QString fileB = write(dir, "b.hex", b);

    // One setting and two other bytes differ. The setting goes to standard output, while the other
    // two are only counted on the error stream, which keeps the output free for the settings.
    const Run plain = run({"diff", fileA, fileB});
    QCOMPARE(plain.status, 1);
    QCOMPARE(plain.out, QByteArray("Page 2, IA 9: command 1 CC On/Off cc 20 → cc 21\n"));
    QVERIFY2(plain.err.contains("2 bytes outside the settings differ"), plain.err.constData());

    // With --bytes the two are listed one by one after the settings, by record and byte with hex
    // values; the 01 in the last line is what the blank image holds there.
    const Run bytes = run({"diff", "--bytes", fileA, fileB});
    QCOMPARE(bytes.out, QByteArray("Page 2, IA 9: command 1 CC On/Off cc 20 → cc 21\n"
                                   "Bytes outside the settings:\n"
                                   "  record 20 byte 20: 00 → 07\n"
                                   "  record 51 byte 22: 01 → 02\n"));

    // Only bytes outside the settings differ: the settings are equal.
    fixture::setByte(b, 8, 1, 20);
    // b.hex is written again with the cc put back. The two bytes outside still differ, and the
    // status is 0 all the same.
    const Run equal = run({"diff", fileA, write(dir, "b.hex", b)});
    QCOMPARE(equal.status, 0);
    QCOMPARE(equal.out, QByteArray());
}

void TestCommandLine::sheetHoldsEveryNameAndCommand()
{
    const HexImage image = hiddenByteImage(11, 128);
    const QString file = write(dir, "sheet.hex", image);
    const QString pdf = dir.filePath("sheet.pdf");
    const Run r = run({"sheet", file, "-o", pdf});
    QVERIFY2(r.status == 0, r.err.constData());
    QCOMPARE(test::pdfPageCount(pdf), 7); // six button pages, one for the options

    if (const std::optional<QString> sheet = test::pdfText(pdf)) {
        for (int n = 0; n < 36; ++n) {
            const QString name = QString::fromLatin1(fixture::bytesAt(image, n, 24, 4).trimmed());
            // The name goes in with the last arg(), because a random name may hold a percent sign
            // and a digit, which a later arg() would take for a place to fill.
            QVERIFY2(sheet->contains(QStringLiteral("IA %1 \"%2\"").arg(n + 1).arg(name)), qPrintable(name));
            for (int j = 0; j < 6; ++j) {
                const Cmd cmd{fixture::byteAt(image, n, 3 * j), fixture::byteAt(image, n, 3 * j + 1),
                              fixture::byteAt(image, n, 3 * j + 2)};
                if (cmd.type != 0)
                    QVERIFY2(sheet->contains(QStringLiteral("%1: %2").arg(j + 1).arg(commandWords(cmd).toString())),
                             qPrintable(commandWords(cmd).toString()));
            }
        }
        QVERIFY(sheet->contains(QStringLiteral("Scenes CC#: %1").arg(fixture::byteAt(image, 7, 23))));
    }

    // Refused input writes no PDF.
    const QString none = dir.filePath("none.pdf");
    QCOMPARE(run({"sheet", dir.filePath("orlen.hex"), "-o", none}).status, 1);
    QVERIFY(!QFileInfo::exists(none));
}

void TestCommandLine::readAndSendThroughAvrdude()
{
#ifndef BQ_SIM
    QSKIP("the simulated controller is not built");
#else
    // Where the simulator was built, a missing avrdude fails the test instead of skipping it, so
    // the gap can't go unnoticed.
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/avrdude")))
        QFAIL("avrdude is needed; tools/install-deps.sh installs it");
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    const QString link = home.filePath("tty");
    const QString eeprom = home.filePath("eeprom.bin");
    // 4096 bytes are 128 records of 32. The loop writes record r at r * 32, from 0 up to 4064, so
    // nothing of the 0xFF fill remains.
    QByteArray bytes(4096, char(0xFF));
    const HexImage image = hiddenByteImage(21, 128);
    for (int r = 0; r < 128; ++r)
        bytes.replace(r * 32, 32, fixture::bytesAt(image, r, 0, 32));
    QVERIFY(fixture::writeFile(eeprom, bytes));
    QProcess sim;
    sim.start(QStringLiteral(BQ_SIM), {"--link", link, "--eeprom", eeprom, "--flash-out", home.filePath("flash.bin")});
    QByteArray ready;
    // Output may arrive in pieces, so it is gathered until the whole line is there. A pause of
    // five seconds or the end of the simulator stops the loop, and the check after it fails.
    while (!ready.contains("ready\n") && sim.waitForReadyRead(5000))
        ready += sim.readAllStandardOutput();
    QVERIFY(ready.contains("ready\n"));
    const QStringList programmer{"-c", "arduino", "-P", link, "-b", "115200"};

    const QString read = home.filePath("read.hex");
    const Run r = run(QStringList{"read", "-o", read} + programmer, env);
    QVERIFY2(r.status == 0, r.err.constData());
    QVERIFY(r.err.contains("Reading the settings from Tavik..."));
    QCOMPARE(run({"diff", "--bytes", write(dir, "device.hex", image), read}).out,
             QByteArray("Bytes outside the settings: none differ\n"));

    // The same programmer named in BQ_PROGRAMMER, as the Windows scripts take it.
    QProcessEnvironment named = env;
    // Joined with spaces and without quotes into one string, so the link's path must not have a
    // space in it.
    named.insert("BQ_PROGRAMMER", programmer.join(QLatin1Char(' ')));
    const QString again = home.filePath("again.hex");
    QCOMPARE(run({"read", "-o", again}, named).status, 0);
    QCOMPARE(fixture::readFile(again), fixture::readFile(read));

    // An edited file sent arrives byte for byte, the marker set.
    HexImage edited = image;
    // Bytes 24 to 27 of record 0 are the first button's name; as record 0 starts the EEPROM, the
    // same offset is read from its file below.
    fixture::setBytes(edited, 0, 24, "Send");
    const Run sent = run(QStringList{"send", write(dir, "edited.hex", edited)} + programmer, env);
    QVERIFY2(sent.status == 0, sent.err.constData());
    // One page for a 4096-byte EEPROM means that unchanged pages are left out of the transfer.
    QVERIFY2(sent.err.contains("1 page written ("), sent.err.constData());
    QCOMPARE(fixture::readFile(eeprom).mid(24, 4), QByteArray("Send"));

    sim.terminate();
    sim.waitForFinished(5000);
    // No controller: avrdude's failure is the command's.
    const Run failed = run(QStringList{"read", "-o", home.filePath("never.hex")} + QStringList{"-c", "arduino", "-P", home.filePath("no-tty"), "-b", "115200"}, env);
    QCOMPARE(failed.status, 1);
    QVERIFY2(failed.err.contains("Reading from Tavik failed; nothing was changed."), failed.err.constData());
    QVERIFY(!QFileInfo::exists(home.filePath("never.hex")));
#endif
}



void TestCommandLine::gearLibrary_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err"); // stderr contains this
    QTest::addColumn<QString>("listed"); // a line `gear list` then shows; "" when the library is as it was

    // The words after the channel are taken together as one name. "Echo Two" is also part of "Echo
    // Two XL", and the full match is expected to win.
    QTest::newRow("a device by its name alone") << QStringList{"channel", "1", "Echo", "Two"} << 0
                                                << QByteArray("Channel 1: Vormann Echo Two\n") << QByteArray()
            << "  1: Vormann Echo Two";
    QTest::newRow("as the list shows it, any case") << QStringList{"channel", "2", "vormann echo two xl"} << 0
                                                    << QByteArray("Channel 2: Vormann Echo Two XL\n") << QByteArray()
            << "  2: Vormann Echo Two XL";
    QTest::newRow("part of a name that only one has") << QStringList{"channel", "16", "Läb"} << 0
                                                      << QString::fromUtf8("Channel 16: Ōtaki Ēcho Läb\n").toUtf8() << QByteArray()
            << QString::fromUtf8("  16: Ōtaki Ēcho Läb");
    QTest::newRow("a name several devices have") << QStringList{"channel", "1", "Twin"} << 1 << QByteArray()
                                                 << QByteArray("\"Twin\" fits several devices; say which:\n  Acme Twin\n  Vormann Twin\n")
            << QString();
    QTest::newRow("part of several names") << QStringList{"channel", "1", "Echo"} << 1 << QByteArray()
                                           << QByteArray("fits several devices")
            << QString();
    QTest::newRow("a device not in the library") << QStringList{"channel", "1", "Broken"} << 1 << QByteArray()
                                                 << QByteArray("No device \"Broken\" in the gear library")
            << QString();
    // Channel 3 was never set, so clearing it succeeds and leaves the list as it was.
    QTest::newRow("none clears") << QStringList{"channel", "3", "none"} << 0 << QByteArray("Channel 3: none\n") << QByteArray()
            << QString();
    QTest::newRow("channel 17") << QStringList{"channel", "17", "Twin"} << 2 << QByteArray()
                                << QByteArray("'17' is not a MIDI channel (1 to 16).")
            << QString();
    QTest::newRow("no device") << QStringList{"channel", "1"} << 2 << QByteArray() << QByteArray("Missing arguments.")
            << QString();
    QTest::newRow("own name of a CC") << QStringList{"name", "2", "cc", "80", "Freeze", "Hold"} << 0
                                      << QByteArray("Channel 2 cc 80: Freeze Hold\n") << QByteArray()
            << "  channel 2 cc 80: Freeze Hold";
    QTest::newRow("own name of a PC") << QStringList{"name", "1", "PC", "0", "Clean"} << 0
                                      << QByteArray("Channel 1 pc 0: Clean\n") << QByteArray()
            << "  channel 1 pc 0: Clean";
    QTest::newRow("no text removes") << QStringList{"name", "1", "pc", "9"} << 0
                                     << QByteArray("Channel 1 pc 9: own name removed\n") << QByteArray()
            << QString();
    QTest::newRow("neither cc nor pc") << QStringList{"name", "1", "nrpn", "9", "x"} << 2 << QByteArray()
                                       << QByteArray("'nrpn' is neither cc nor pc.")
            << QString();
    QTest::newRow("number 128") << QStringList{"name", "1", "cc", "128", "x"} << 2 << QByteArray()
                                << QByteArray("'128' is not a cc number (0 to 127).")
            << QString();
    QTest::newRow("export nothing") << QStringList{"export", dir.filePath("none.csv")} << 1 << QByteArray()
                                    << QByteArray("No own names to export")
            << QString();
    QTest::newRow("unknown") << QStringList{"frob"} << 2 << QByteArray() << QByteArray("'frob' is not a gear command.")
            << QString();
    QTest::newRow("nothing to do") << QStringList{} << 2 << QByteArray() << QByteArray("Usage: brisko-quarnel gear import PATH...")
            << QString();
    QTest::newRow("import nothing") << QStringList{"import"} << 2 << QByteArray() << QByteArray("Missing PATH")
            << QString();
    QTest::newRow("help") << QStringList{"--help"} << 0 << QByteArray("Usage: brisko-quarnel gear import PATH...") << QByteArray()
            << QString();
}

// Each row gets a new user with a freshly imported database, so rows can't affect each other. The
// list is taken before and after the command, which shows what the command really stored and not
// only what it said.
void TestCommandLine::gearLibrary()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(QString, listed);
    QTemporaryDir home;
    const QProcessEnvironment env = userEnv(home);
    const QString db = writeGearDatabase(home);
    const Run imported = run({"gear", "import", db}, env);
    const QString sep = QDir::toNativeSeparators("/");
    const QString root = QDir::toNativeSeparators(db) + sep;
    // The messages are expected in path order: "Echo Two XL.csv" stands before "Echo Two.csv"
    // because a space sorts before a dot. Five devices count as added, the triggers file as
    // skipped and Broken.csv as refused.
    QCOMPARE(QString::fromUtf8(imported.out),
             QStringLiteral("Acme Twin: 1 named control\n"
                            "Vormann Echo Two XL: 1 named control\n"
                            "Vormann Echo Two: 2 named controls\n"
                            "%1Vormann%2Kit.triggers.csv: drum-note triggers, skipped (they name notes, not CCs)\n"
                            "Vormann Twin: 1 named control\n"
                            "%1Zed%2Broken.csv line 3: refused: CC number \"200\" is not 0 to 127\n")
                     .arg(root, sep)
                 + QString::fromUtf8("Ōtaki Ēcho Läb: 2 named controls\n"
                                     "5 added, 1 skipped, 1 refused.\n"));
    QCOMPARE(imported.status, 1); // a file was refused; the others are in
    const Run before = run({"gear", "list"}, env);

    const Run r = run(QStringList{"gear"} + arguments, env);
    QVERIFY2(r.status == status, r.err.constData());
    QVERIFY2(r.err.contains(err), r.err.constData());
    if (status == 0 && arguments.value(0) != "--help")
        QCOMPARE(r.out, out);
    else
        QVERIFY2(r.out.startsWith(out), r.out.constData());

    // What `list` shows after it: the change, or nothing changed at all.
    const Run after = run({"gear", "list"}, env);
    QCOMPARE(after.status, 0);
    // An empty `listed` asks for an unchanged list. Otherwise one whole line has to match, so "1:
    // Vormann Echo Two XL" can't pass for "1: Vormann Echo Two".
    if (listed.isEmpty())
        QCOMPARE(after.out, before.out);
    else
        QVERIFY2(QString::fromUtf8(after.out).split('\n').contains(listed), after.out.constData());
}

void TestCommandLine::gearOwnNamesTravel()
{
    QTemporaryDir home;
    const QProcessEnvironment env = userEnv(home);
    QCOMPARE(run({"gear", "list"}, env).out, QByteArray("Devices: none\nChannels: none set\nOwn names: none\n"));
    // A semicolon, a comma, quotes and a letter outside ASCII are what a CSV file could garble on
    // the way, so the two names hold them between them.
    QCOMPARE(run({"gear", "name", "1", "pc", "5", "Clean; Rhythm"}, env).status, 0);
    QCOMPARE(run({"gear", "name", "2", "cc", "80", QString::fromUtf8("Frēeze, \"long\"")}, env).status, 0);
    const QString csv = home.filePath("mine.csv");
    const Run exported = run({"gear", "export", csv}, env);
    QCOMPARE(exported.status, 0);
    const QByteArray list = run({"gear", "list"}, env).out;
    QCOMPARE(QString::fromUtf8(list), QString::fromUtf8("Devices: none\nChannels: none set\nOwn names:\n"
                                                        "  channel 1 pc 5: Clean; Rhythm\n"
                                                        "  channel 2 cc 80: Frēeze, \"long\"\n"));

    // A bandmate imports the file: the same own names.
    QTemporaryDir other;
    const Run imported = run({"gear", "import", csv}, userEnv(other));
    QCOMPARE(imported.status, 0);
    QVERIFY2(imported.out.startsWith("Own names: 2 names (from "), imported.out.constData());
    QCOMPARE(run({"gear", "list"}, userEnv(other)).out, list);
}

void TestCommandLine::gearNamesInShowDiffAndSheet()
{
    QTemporaryDir home;
    const QProcessEnvironment env = userEnv(home);
    // The status isn't checked, because the refused Broken.csv makes it 1 although the other
    // devices are in.
    run({"gear", "import", writeGearDatabase(home)}, env);
    QCOMPARE(run({"gear", "channel", "1", QString::fromUtf8("Ēcho Läb")}, env).status, 0);
    QCOMPARE(run({"gear", "name", "1", "pc", "5", "Clean Rhythm"}, env).status, 0);

    HexImage image = fixture::blankImage();
    // Three numbers per command: type, number, then channel or value. Types 1 and 2 carry a
    // channel. Type 6 carries a value instead and takes its channel from the setting made below,
    // so {6, 20, 1} is cc 20 with value 1 on channel 1.
    const int commands[][3] = {{2, 20, 1}, {6, 20, 1}, {2, 22, 1}, {1, 5, 1}, {6, 21, 90}, {2, 20, 2}};
    for (int j = 0; j < 6; ++j)
        for (int k = 0; k < 3; ++k)
            fixture::setByte(image, 0, 3 * j + k, commands[j][k]);
    fixture::setByte(image, 6, 23, 1); // the Primary External Device on channel 1
    const QString file = write(dir, "named.hex", image);
    // cc 20 with value 1 finds "1: Läng" in the usage of its gear row. cc 21 has no usage, so
    // value 90 gets only the control's name; cc 22 isn't in the file and channel 2 has no device,
    // so those lines end without a name.
    const QString lines = QString::fromUtf8("    1: CC On/Off cc 20 ch 1 — Zeit\n"
                                            "    2: CC Value cc 20 value 1 — Zeit: Läng\n"
                                            "    3: CC On/Off cc 22 ch 1\n"
                                            "    4: Preset (PC) 5 ch 1 — Clean Rhythm\n"
                                            "    5: CC Value cc 21 value 90 — Verzögerung, lang\n"
                                            "    6: CC On/Off cc 20 ch 2\n");
    const Run shown = run({"show", file}, env);
    QCOMPARE(shown.status, 0);
    QVERIFY2(QString::fromUtf8(shown.out).contains(lines), shown.out.constData());
    // Without a library, the same words without names.
    QString bare = lines;
    // Cuts each line from the dash to its end, which turns the first into "1: CC On/Off cc 20 ch
    // 1"; the rest of the words must be the same with and without a library.
    bare.remove(QRegularExpression(QString::fromUtf8(" — [^\n]*")));
    QVERIFY(QString::fromUtf8(run({"show", file}).out).contains(bare));

    HexImage changed = image;
    // Byte 1 is the cc of the first command and byte 5 the value of the second, 3 * 1 + 2. Value 0
    // is named "Kürz", so the second line shows a value's name changing along with it.
    fixture::setByte(changed, 0, 1, 21);
    fixture::setByte(changed, 0, 5, 0);
    const Run diff = run({"diff", file, write(dir, "named2.hex", changed)}, env);
    QCOMPARE(diff.status, 1);
    QCOMPARE(QString::fromUtf8(diff.out),
             QString::fromUtf8("Page 1, IA 1: command 1 CC On/Off cc 20 → cc 21 — Zeit → Verzögerung, lang\n"
                               "Page 1, IA 1: command 2 CC Value value 1 → value 0 — Zeit: Läng → Zeit: Kürz\n"));

    const QString pdf = dir.filePath("named.pdf");
    const Run sheet = run({"sheet", file, "-o", pdf}, env);
    QVERIFY2(sheet.status == 0, sheet.err.constData());
    if (const std::optional<QString> text = test::pdfText(pdf)) {
        // Long lines wrap in their column.
        const QString words = text->simplified();
        // Each expected text ends with the number of the next line, which proves that nothing
        // follows the name; for the third it proves that there is no name at all.
        for (const QString &line : {QString::fromUtf8("1: CC On/Off cc 20 ch 1 — Zeit 2:"),
                                    QString::fromUtf8("2: CC Value cc 20 value 1 — Zeit: Läng 3:"),
                                    QString::fromUtf8("3: CC On/Off cc 22 ch 1 4:"),
                                    QString::fromUtf8("4: Preset (PC) 5 ch 1 — Clean Rhythm 5:"),
                                    QString::fromUtf8("5: CC Value cc 21 value 90 — Verzögerung, lang 6:")})
            QVERIFY2(words.contains(line), qPrintable(line));
    }
}

void TestCommandLine::gearNamesNeverChangeTheBytes()
{
    // The same settings written with an empty library and with a full one.
    QTemporaryDir empty, full;
    // Gives the second user a device on channel 1 and an own name, so there are names that could
    // leak into the output.
    run({"gear", "import", writeGearDatabase(full)}, userEnv(full));
    run({"gear", "channel", "1", "Echo Two"}, userEnv(full));
    run({"gear", "name", "1", "cc", "1", "Anything"}, userEnv(full));
    const QString json = write(dir, "any.json", run({"show", "--json", write(dir, "any.hex", hiddenByteImage(31, 128))}).out);
    const QString withNone = dir.filePath("with-none.hex");
    const QString withNames = dir.filePath("with-names.hex");
    QCOMPARE(run({"import", json, "-o", withNone}, userEnv(empty)).status, 0);
    QCOMPARE(run({"import", json, "-o", withNames}, userEnv(full)).status, 0);
    // Two missing files would read as equal, so one of them has to have content first.
    QVERIFY(!fixture::readFile(withNone).isEmpty());
    QCOMPARE(fixture::readFile(withNames), fixture::readFile(withNone));
    const QString pageNone = dir.filePath("page-none.json");
    const QString pageNames = dir.filePath("page-names.json");
    QCOMPARE(run({"export-page", withNone, "1", "-o", pageNone}, userEnv(empty)).status, 0);
    QCOMPARE(run({"export-page", withNone, "1", "-o", pageNames}, userEnv(full)).status, 0);
    QCOMPARE(fixture::readFile(pageNames), fixture::readFile(pageNone));
}

void TestCommandLine::gearLibraryDamagedIsLeftAlone()
{
    QTemporaryDir home;
    const QProcessEnvironment env = userEnv(home);
    QCOMPARE(run({"gear", "name", "1", "cc", "7", "Volume"}, env).status, 0);
    const QString rig = home.filePath("data/brisko-quarnel/gear/rig.json");
    QVERIFY(QFileInfo::exists(rig));
    const QByteArray damaged = fixture::readFile(rig).left(20);
    QVERIFY(fixture::writeFile(rig, damaged));

    // A change is refused rather than written over what may still be mended.
    const Run name = run({"gear", "name", "1", "cc", "8", "Pan"}, env);
    QCOMPARE(name.status, 1);
    QVERIFY2(name.err.contains("is damaged"), name.err.constData());
    QCOMPARE(run({"gear", "import", writeGearDatabase(home)}, env).status, 1);
    QCOMPARE(fixture::readFile(rig), damaged);
    // The import has to stop before it stores devices, so a damaged rig.json doesn't leave a
    // library that is half new.
    QVERIFY(!QFileInfo::exists(home.filePath("data/brisko-quarnel/gear/devices.cbor")));

    // The settings are still shown, without names, and it is said.
    const Run shown = run({"show", kTemplate}, env);
    QCOMPARE(shown.status, 0);
    QVERIFY2(shown.err.contains("Commands are shown without names."), shown.err.constData());
    // Standard output equals that of a user with an empty library; the notice goes to the error
    // stream alone.
    QCOMPARE(shown.out, run({"show", kTemplate}).out);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
