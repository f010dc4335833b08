// The gear library: what names a command, how the library is kept, how an
// import goes, and the settings in words with the names.
#include "document/gear_names.h"
#include "formats/settings_diff.h"
#include "formats/settings_words.h"
#include "gear/command_gear_words.h"
#include "gear/gear_csv.h"
#include "gear/gear_import.h"
#include "gear/gear_match.h"
#include "gear/gear_packing.h"
#include "gear/gear_storage.h"
#include "gear_database.h"
#include "gear_fixture.h"
#include "model/catalogue.h"

#include <QCborMap>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace bq;
using namespace gearfixture;

namespace {

// Checks the gear library from the parsing of device files to the words shown for commands, pedals
// and setting differences. The helpers here parse CSV bytes into a device and build one shared
// example library, and most tests start from a fresh copy of it. Tests then look names up by
// channel, kind and number, change the library, or send it through a folder on disk and compare
// the result with operator==. The naming, typing and library file tests take their cases from a
// _data slot; the others run one scenario in which later steps build on the state left by earlier
// ones.
GearDevice readDevice(const QByteArray &bytes)
{
    return readGearCsv(bytes, QStringLiteral("fixture.csv")).device;
}

// Echo Two on channel 1 (CC 20 with labelled values, CC 80, CC 69), Looper
// One on channel 2 (CC 80, programs 3 and 4 named by its file); own names
// for CC 80 and PC 5 on channel 1.
GearLibrary rig()
{
    // Both devices share CC 80 under different names, "Freeze" and "Hold", so a lookup on the
    // wrong channel shows up as a wrong word instead of an empty one.
    GearLibrary library;
    library.putDevice(readDevice(delayFile() + row("Vormann", "Echo Two", "Snapshots", "Snapshot Select", "69",
                                                   "0: Snapshot 1; 1: Snapshot 2")));
    library.putDevice(readDevice(kHeader + '\n' + row("Vormann", "Looper One", "Looper", "Hold", "80") + '\n'
                                 + row("Vormann", "Looper One", "Program Change", "Programs", "", "3: Lead Bank; 4: Solo")));
    // A device id is the maker and the device name joined by a space. The channel stores this id,
    // and the lookup goes from channel to id to device.
    library.setChannelDevice(1, QStringLiteral("Vormann Echo Two"));
    library.setChannelDevice(2, QStringLiteral("Vormann Looper One"));
    // The device's file already names CC 80 "Freeze", so this own name tests precedence. PC 5
    // below has no name in either file, so there the own name stands alone.
    library.setOwnName(1, GearKind::CC, 80, QStringLiteral("My Freeze"));
    library.setOwnName(1, GearKind::PC, 5, QStringLiteral("Clean Rhythm"));
    return library;
}

// Gives empty bytes when the file can't be opened, so a missing file and an empty one look the
// same to the caller.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the parent folders first, so tests can name nested paths directly. QVERIFY returns from
// this helper alone: after a failure here the calling test is marked failed but still goes on. The
// file is closed when f leaves scope, so the bytes can be read back as soon as the call returns.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Qt Test runs each private slot as a test and pairs a slot with the one of the same name ending
// in _data, which supplies its rows. The slots share no members, so a test can be run by itself.
class TestGearLibrary : public QObject {
    Q_OBJECT
private slots:
    void namesACommand_data();
    void namesACommand();
    void namesThePedal();
    void ownNamesAndDevicesChange();
    void keepsTheLibrary();
    void readsTheLibraryFile_data();
    void readsTheLibraryFile();
    void givesBackEveryDeviceWhole();
    void findsDevicesByTyping_data();
    void findsDevicesByTyping();
    void saysWhatItCannotKeep();
    void importsFilesAndFolders();
    void wordsCarryTheNames();
    void differencesCarryTheNames();
};

void TestGearLibrary::namesACommand_data()
{
    // The columns cc and ch are the raw second and third numbers of a command, and their meaning
    // depends on the type. For CC Value the third number is the value sent and the channel comes
    // from primary; for Scene/Snapshot the second number is the scene.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("cc");
    QTest::addColumn<int>("ch");
    QTest::addColumn<int>("primary"); // the Primary External Device's channel
    QTest::addColumn<bool>("pedrin");
    QTest::addColumn<QString>("words");

    // The primary channel is 5, which has no device, so the name can only have come from the
    // command's own channel 1.
    QTest::newRow("CC on its own channel") << int(TYPE_CCONOFF) << 20 << 1 << 5 << false << "Delay Time";
    QTest::newRow("a CC the device does not name") << int(TYPE_CCONOFF) << 21 << 1 << 1 << false << "";
    // Channel 2 has a device without CC 20, while channel 1, the primary, has one that names it.
    // The empty result shows that a miss does not fall back to the primary channel.
    QTest::newRow("the same CC on another device's channel") << int(TYPE_CCONONLY) << 20 << 2 << 1 << false << "";
    QTest::newRow("own name over the file's") << int(TYPE_CCOFFON) << 80 << 1 << 1 << false << "My Freeze";
    // The own name for CC 80 belongs to channel 1 and must not leak to channel 2, where the file's
    // "Hold" applies.
    QTest::newRow("the file's name where no own name is") << int(TYPE_CCOFFONLY) << 80 << 2 << 1 << false << "Hold";
    QTest::newRow("a channel without a device") << int(TYPE_CCONOFF) << 80 << 3 << 1 << false << "";
    // Channels run from 1 to 16. This row and the next take the numbers just outside that range,
    // which must give no words.
    QTest::newRow("channel 0") << int(TYPE_CCONOFF) << 20 << 0 << 1 << false << "";
    QTest::newRow("channel 17") << int(TYPE_CCONOFF) << 20 << 17 << 1 << false << "";
    // The next rows repeat the lookup for further CC types. All of them take the channel from the
    // command, as the primary channel would give a different answer in each.
    QTest::newRow("CC On Only LED") << int(TYPE_CCONONLYLED) << 20 << 1 << 2 << false << "Delay Time";
    QTest::newRow("CC Plus") << int(TYPE_CC_PLUS) << 80 << 2 << 1 << false << "Hold";
    QTest::newRow("Exp CC Swap") << int(TYPE_EXPR1SWAP) << 20 << 1 << 2 << false << "Delay Time";
    QTest::newRow("Auto On CC Swap") << int(TYPE_AUTO1SWAP) << 80 << 2 << 1 << false << "Hold";
    // The third number, 1, is the value here. Primary channel 1 leads to CC 20, whose label for
    // value 1 is "1/8", and the two are joined with a colon.
    QTest::newRow("CC Value with a labelled value") << int(TYPE_CCVALUE) << 20 << 1 << 1 << false << "Delay Time: 1/8";
    // Value 90 falls within a labelled range rather than on a single labelled value, and the
    // range's label is used.
    QTest::newRow("CC Value in a continuous range") << int(TYPE_CCVALUE) << 20 << 90 << 1 << false << "Delay Time: Free";
    // The third number is 1, yet the name is the one from channel 2, the primary. Looper One gives
    // CC 80 no value labels, so the control name stands without a colon.
    QTest::newRow("CC Value names from the primary channel") << int(TYPE_CCVALUE) << 80 << 1 << 2 << false << "Hold";
    QTest::newRow("CC Value, no device on the primary channel") << int(TYPE_CCVALUE) << 20 << 1 << 4 << false << "";
    // The two halves come from different places: the control name is the user's own for channel 1,
    // and the label for value 100 is still the one in the device's file.
    QTest::newRow("CC Value, own name and the file's value label") << int(TYPE_CCVALUE) << 80 << 100 << 1 << false
                                                                   << "My Freeze: On";
    // The pedrin flag leaves the CC Value rule as it is: CC 69 on the primary channel with value 1
    // gives the second label of that control.
    QTest::newRow("CC Value from a Pedrin action") << int(TYPE_CCVALUE) << 69 << 1 << 1 << true << "Snapshot Select: Snapshot 2";
    // The 2 is not looked up as a CC. The control number comes from var_global_scenes_cc, which
    // the test sets to 69, on primary channel 1.
    QTest::newRow("Scene/Snapshot names the scenes CC") << int(TYPE_SCENES) << 2 << 0 << 1 << false << "Snapshot Select";
    // The same command with primary channel 2 finds no CC 69 on Looper One, so it stays unnamed.
    QTest::newRow("Scene/Snapshot on a device without it") << int(TYPE_SCENES) << 2 << 0 << 2 << false << "";
    // Primary is 2 here, so the own name for PC 5 must have been found through the command's
    // channel 1.
    QTest::newRow("PC with an own name") << int(TYPE_PC) << 5 << 1 << 2 << false << "Clean Rhythm";
    QTest::newRow("PC nobody named") << int(TYPE_PC) << 6 << 1 << 1 << false << "";
    QTest::newRow("PC the file names") << int(TYPE_PC) << 3 << 2 << 1 << false << "Lead Bank";
    // PC 5 has an own name on channel 1 alone. The same program on channel 2 must not borrow it.
    QTest::newRow("PC own name is per channel") << int(TYPE_PC) << 5 << 2 << 1 << false << "";
    // Channel 2 has no name for PC 5. The expected words show that the third number is passed over
    // and primary channel 1 is used.
    QTest::newRow("Favorite Preset names from the primary channel") << int(TYPE_FAVORITEPRESET) << 5 << 2 << 1 << false
                                                                    << "Clean Rhythm";
    // From here on the rows use 20, 1 and primary 1, which would read "Delay Time" if the type
    // were taken for a CC. The empty words therefore show that the type decides, not the numbers.
    QTest::newRow("Preset Up names nothing") << int(TYPE_PRESETUP) << 20 << 1 << 1 << false << "";
    QTest::newRow("Preset Down names nothing") << int(TYPE_PRESETDOWN) << 20 << 1 << 1 << false << "";
    QTest::newRow("Scene/Snapshot Up names nothing") << int(TYPE_SCENEUP) << 20 << 1 << 1 << false << "";
    QTest::newRow("Page names nothing") << int(TYPE_PAGE_NUMBER) << 20 << 1 << 1 << false << "";
    QTest::newRow("Page of a Pedrin action names nothing") << int(TYPE_PAGE_NUMBER) << 20 << 1 << 1 << true << "";
    QTest::newRow("IA On/Off names nothing") << int(TYPE_IAONOFF) << 20 << 1 << 1 << false << "";
    QTest::newRow("a colour names nothing") << int(TYPE_ONCOLOR) << 20 << 1 << 1 << false << "";
    // A bare 80 is a type code without a constant here. Such a code must give no words instead of
    // being treated like a neighbouring type.
    QTest::newRow("an unnamed code names nothing") << 80 << 20 << 1 << 1 << false << "";
    QTest::newRow("none names nothing") << int(TYPE_NONE) << 20 << 1 << 1 << false << "";
}

void TestGearLibrary::namesACommand()
{
    QFETCH(int, type);
    QFETCH(int, cc);
    QFETCH(int, ch);
    QFETCH(int, primary);
    QFETCH(bool, pedrin);
    QFETCH(QString, words);
    Settings settings;
    // Both settings matter to some rows only: the primary channel for CC Value, Scene/Snapshot and
    // Favorite Preset, and the scenes CC for Scene/Snapshot.
    settings.var_global_midi_channel = primary;
    settings.var_global_scenes_cc = 69;
    const GearLibrary library = rig();
    QCOMPARE(commandGearWords(Cmd{type, cc, ch}, settings, library, pedrin).toString(), words);
    // An empty library names nothing.
    QCOMPARE(commandGearWords(Cmd{type, cc, ch}, settings, GearLibrary(), pedrin).toString(), QString());
}

void TestGearLibrary::namesThePedal()
{
    const GearLibrary library = rig();
    Settings s;
    // The expression pedal and auto-on each carry their own CC and channel in the settings.
    // Putting them on different channels shows that each lookup uses its own pair.
    s.var_exp1_cc = 20;
    s.var_exp1_ch = 1;
    s.var_auto1_cc = 80;
    s.var_auto1_ch = 2;
    QCOMPARE(expressionPedalGearWords(s, library).toString(), QStringLiteral("Delay Time"));
    QCOMPARE(autoOnGearWords(s, library).toString(), QStringLiteral("Hold"));
    // Channel 3 has no device and no own names, so the same CC 20 loses its name.
    s.var_exp1_ch = 3;
    QCOMPARE(expressionPedalGearWords(s, library).toString(), QString());
    // An auto-on cc of 0 is "off", not CC 0.
    GearLibrary named = library;
    // Gives CC 0 on channel 2 a real name. Without it the empty result below would prove nothing,
    // since an unnamed CC gives empty words as well.
    named.setOwnName(2, GearKind::CC, 0, QStringLiteral("Bank"));
    s.var_auto1_cc = 0;
    QCOMPARE(autoOnGearWords(s, named).toString(), QString());
}

void TestGearLibrary::ownNamesAndDevicesChange()
{
    GearLibrary library = rig();
    // An empty own name removes the entry, and the lookup falls back to the name in the device's
    // file.
    library.setOwnName(1, GearKind::CC, 80, QString());
    QCOMPARE(library.controlName(1, GearKind::CC, 80), QStringLiteral("Freeze"));
    // CC numbers end at 127 and channels start at 1, so this entry and the next are dropped
    // without an error. The one own name counted below is PC 5, left over from rig().
    library.setOwnName(1, GearKind::CC, 128, QStringLiteral("Out of range"));
    library.setOwnName(0, GearKind::CC, 1, QStringLiteral("No channel"));
    QCOMPARE(int(library.ownNames().size()), 1);
    // A device imported again replaces the one before.
    library.putDevice(readDevice(kHeader + '\n' + row("Vormann", "Echo Two", "", "Tempo", "20") + '\n'));
    QCOMPARE(library.controlName(1, GearKind::CC, 20), QStringLiteral("Tempo"));
    // The new file names CC 20 only. CC 80 is gone with the old device, which shows that the
    // controls are replaced as a whole and not merged.
    QCOMPARE(library.controlName(1, GearKind::CC, 80), QString());
    // The id is unchanged, so the import took the place of the old entry and did not add a third
    // one.
    QCOMPARE(int(library.deviceIds().size()), 2);
    // A channel names nothing once cleared, or set to a device the library lacks.
    library.setChannelDevice(1, QStringLiteral("Vormann Echo"));
    // "Vormann Echo" is the start of a known id but not an id itself. Ids must match in full; a
    // partial one leaves the channel without names.
    QCOMPARE(library.controlName(1, GearKind::CC, 20), QString());
    // An empty id clears the channel, after which deviceOnChannel gives nothing that tests as
    // true.
    library.setChannelDevice(1, QString());
    QVERIFY(!library.deviceOnChannel(1));
}

void TestGearLibrary::keepsTheLibrary()
{
    QTemporaryDir home;
    // Neither data nor gear exists yet. Loading must treat that as an empty library, and saving
    // must make the whole path.
    const QString folder = home.filePath(QStringLiteral("data/gear"));
    GearLibrary loaded;
    QString error;
    QVERIFY(loadGear(loaded, folder, &error)); // none kept yet: empty
    QVERIFY(loaded.isEmpty());
    GearLibrary library = rig();
    // Letters outside ASCII in the maker, device, control and label check that the text survives
    // being written and read. The range 1~127 is checked along with them.
    library.putDevice(readDevice(kHeader + '\n' + row("Ōtaki", "Ēcho Läb", "Zeit", "Verzögerung", "30", "0: Kurz; 1~127: Läng") + '\n'));
    library.setChannelDevice(16, QString::fromUtf8("Ōtaki Ēcho Läb"));
    QVERIFY2(saveGear(library, folder, &error), qPrintable(error));
    // The target is filled before loading, with one channel that is not in the saved library.
    // Equality below then holds only if loading replaces the contents instead of adding to them.
    loaded = rig();
    loaded.setChannelDevice(3, QStringLiteral("left over"));
    QVERIFY2(loadGear(loaded, folder, &error), qPrintable(error));
    QVERIFY(loaded == library);
    // Value 9 lies within 1~127, so it takes that range's label.
    QCOMPARE(loaded.valueLabel(16, 30, 9), QString::fromUtf8("Läng"));

    // Own names and channels are kept on their own; the devices stay.
    library.setOwnName(3, GearKind::CC, 1, QStringLiteral("Mod"));
    library.setChannelDevice(1, QString());
    // This saves the own names and channels without the devices. The full comparison after loading
    // shows that the devices written by saveGear are still there and fit together with the new rig
    // data.
    QVERIFY2(saveGearRig(library, folder, &error), qPrintable(error));
    QVERIFY(loadGear(loaded, folder, &error));
    QVERIFY(loaded == library);

    // A damaged file: said, and an empty library.
    for (const char *name : {"rig.json", "devices.cbor"}) {
        const QString path = QDir(folder).filePath(QLatin1String(name));
        // The intact bytes are kept to put back at the end of the turn, so that each turn has one
        // damaged file and the error must name that very file.
        const QByteArray whole = readFile(path);
        writeFile(path, whole.left(whole.size() / 2));
        QVERIFY(!loadGear(loaded, folder, &error));
        QVERIFY2(error.contains(QStringLiteral("is damaged")) && error.contains(QLatin1String(name)), qPrintable(error));
        // loaded held a full library before the call, so a failed load has to empty it rather than
        // leave the old contents or half of the new ones.
        QVERIFY(loaded.isEmpty());
        writeFile(path, whole);
    }
}

void TestGearLibrary::readsTheLibraryFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("why"); // "" when read
    QTest::addColumn<int>("devices");
    // Two devices are enough to tell a fully read list from one that stopped after its first
    // entry.
    const QCborArray two{deviceCbor(readDevice(delayFile())),
                         deviceCbor(readDevice(kHeader + '\n' + row("Vormann", "Looper One", "", "Hold", "80")))};
    // Turns a map into the bytes of a library file, so a row can leave out, reorder or add fields
    // that saving would not.
    auto file = [](const QCborMap &root) { return root.toCborValue().toCbor(); };
    QTest::newRow("as kept") << file({{QStringLiteral("format"), 1}, {QStringLiteral("devices"), two}}) << QString() << 2;
    QTest::newRow("devices before the format")
        << file({{QStringLiteral("devices"), two}, {QStringLiteral("format"), 1}}) << QString() << 2;
    // An unknown field must be stepped over whole, even when its value is a map of its own, and
    // the devices after it must still be read.
    QTest::newRow("a field of its own") << file({{QStringLiteral("format"), 1}, {QStringLiteral("note"), QCborMap{{1, 2}}},
                                                 {QStringLiteral("devices"), two}})
                                        << QString() << 2;
    // A format other than 1 is refused although the devices are readable, and the message differs
    // from the one for damage. A missing format counts the same way.
    QTest::newRow("another format") << file({{QStringLiteral("format"), 2}, {QStringLiteral("devices"), two}})
                                    << QStringLiteral("is of another format") << 0;
    QTest::newRow("no format") << file({{QStringLiteral("devices"), two}}) << QStringLiteral("is of another format") << 0;
    // Valid CBOR with a list at the top is still damage, because the fields are looked for in a
    // map.
    QTest::newRow("not a map") << QCborValue(two).toCbor() << QStringLiteral("is damaged") << 0;
    const QByteArray whole = file({{QStringLiteral("format"), 1}, {QStringLiteral("devices"), two}});
    // Losing three bytes at the end spoils the whole file: no devices are kept, not even the
    // first, which is still complete in the bytes.
    QTest::newRow("cut short") << whole.left(whole.size() - 3) << QStringLiteral("is damaged") << 0;
    // An empty file differs from an absent one. An absent file loads as an empty library without
    // an error, as keepsTheLibrary checks.
    QTest::newRow("empty") << QByteArray() << QStringLiteral("is damaged") << 0;
}

void TestGearLibrary::readsTheLibraryFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, why);
    QFETCH(int, devices);
    QTemporaryDir home;
    // Only the device file is written. The rows that succeed thereby also show that a missing
    // rig.json is no error.
    writeFile(home.filePath(QStringLiteral("devices.cbor")), file);
    // Starts with two devices, so the 0 expected in the failing rows proves that they were
    // cleared.
    GearLibrary loaded = rig();
    QString error;
    // An empty why means the load must succeed; the same column then decides whether the message
    // must be empty or contain the given text.
    QCOMPARE(loadGear(loaded, home.path(), &error), why.isEmpty());
    QVERIFY2(why.isEmpty() ? error.isEmpty() : error.contains(why), qPrintable(error));
    QCOMPARE(int(loaded.devices().size()), devices);
    // The device pointer is followed without a check, so this runs only for rows that loaded
    // devices. It compares the value labels, which the count alone would not cover.
    if (devices)
        QCOMPARE(loaded.device(QStringLiteral("Vormann Echo Two"))->control(20)->values, readDevice(delayFile()).control(20)->values);
}

// Off the rig a device is kept packed: whatever is asked of it, it is the
// device of its file, and one on the rig names as the file does.
void TestGearLibrary::givesBackEveryDeviceWhole()
{
    GearLibrary library;
    std::vector<GearDevice> read;
    for (int d = 0; d < 24; ++d) {
        read.push_back(readDevice(geardatabase::deviceFile(d)));
        // A device without controls would make the comparisons below say little, and front()
        // further down needs at least one.
        QVERIFY(!read.back().controls.empty());
        library.putDevice(read.back());
    }
    // One device is put on two channels at once, so both must lead to the same full device while
    // the other 23 stay off the rig.
    library.setChannelDevice(5, read[7].id());
    library.setChannelDevice(6, read[7].id());
    QCOMPARE(int(library.devices().size()), 24);
    // The copy is made before any device is asked for, so it has to give back the devices on its
    // own and not lean on lookups made in the original.
    const GearLibrary copy = library;
    for (const GearDevice &d : read) {
        QVERIFY2(library.device(d.id()) == d, qPrintable(d.id()));
        QVERIFY(copy.device(d.id()) == d);
        QVERIFY(library.hasDevice(d.id()));
    }
    for (int channel : {5, 6}) {
        QVERIFY(*library.deviceOnChannel(channel) == read[7]);
        // Looks the first control up by its CC on both channels. This goes through the name
        // lookup, a different way in than fetching the device and comparing it whole.
        const GearControl &first = read[7].controls.front();
        QCOMPARE(library.controlName(channel, GearKind::CC, first.cc), first.name);
    }
    QVERIFY(!library.deviceOnChannel(7));
    // The maker alone is not an id, even though many devices may carry it.
    QVERIFY(!library.device(QStringLiteral("Vormann")));
    // Looking devices up must not change what equality sees: after all the reads above, the two
    // libraries still compare equal.
    QVERIFY(copy == library);
    // Changing one channel in the original must leave the copy as it was. The inequality also
    // shows that the channel assignments are part of the comparison.
    library.setChannelDevice(6, read[8].id());
    QVERIFY(copy != library);
}

void TestGearLibrary::findsDevicesByTyping_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    const QString helix = QStringLiteral("Vormann Helix Floor");
    // What is typed is split at spaces, and each word must occur somewhere in the name, at any
    // place and in any order. Case and accents are ignored on both sides.
    QTest::newRow("part of the device") << helix << QStringLiteral("helix") << true;
    QTest::newRow("part of the maker") << helix << QStringLiteral("orma") << true;
    QTest::newRow("capitals") << helix << QStringLiteral("HELIX FL") << true;
    QTest::newRow("words in any order") << helix << QStringLiteral("floor vor") << true;
    // With no words there is nothing to fail, so an empty search box matches each device. Spaces
    // alone count as no words.
    QTest::newRow("nothing typed") << helix << QString() << true;
    QTest::newRow("spaces only") << helix << QStringLiteral("   ") << true;
    // "helix" is found but "stomp" is not, and one missing word is enough to refuse.
    QTest::newRow("a word it lacks") << helix << QStringLiteral("helix stomp") << false;
    // "xfl" would match "Helix Floor" only if the space in the name were dropped. A word must lie
    // within the name as written.
    QTest::newRow("across a space") << helix << QStringLiteral("xfl") << false;
    QTest::newRow("accent in the name") << QString::fromUtf8("Ōtaki Ēcho Läb") << QStringLiteral("otaki lab") << true;
    // Here the accent is in the typed text and not in the name, so folding the name alone would
    // not be enough.
    QTest::newRow("accent typed") << QStringLiteral("Grunwald Drive") << QString::fromUtf8("GRÜN") << true;
    QTest::newRow("cedilla") << QString::fromUtf8("Garçon Fuzz") << QStringLiteral("garcon") << true;
}

void TestGearLibrary::findsDevicesByTyping()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    QCOMPARE(gearNameMatches(name, typed), matches);
}

void TestGearLibrary::saysWhatItCannotKeep()
{
    QTemporaryDir home;
    // The folder lies under a file: it can never be made.
    writeFile(home.filePath(QStringLiteral("a-file")), "x");
    GearNames names(home.filePath(QStringLiteral("a-file/gear")));
    // The spies are attached before load() so that signals sent during loading are counted as
    // well.
    QSignalSpy problems(&names, &GearNames::storageProblem);
    QSignalSpy changes(&names, &GearNames::changed);
    names.load();
    // A folder that does not exist is no problem on loading. The first complaint is due when
    // something has to be written.
    QCOMPARE(problems.size(), 0);
    names.setOwnName(1, GearKind::CC, 7, QStringLiteral("Volume"));
    // The channel gets its device id before the device is in the library. It starts to name
    // controls once the import below brings that device in.
    names.setChannelDevice(2, QStringLiteral("Vormann Echo Two"));
    writeFile(home.filePath(QStringLiteral("in/Echo Two.csv")), delayFile());
    const GearImportReport report = names.import({home.filePath(QStringLiteral("in"))});
    QCOMPARE(report.devicesAdded, 1);
    // Said once; the names stay for this run.
    QCOMPARE(problems.size(), 1);
    QVERIFY(problems[0][0].toString().contains(QStringLiteral("stay for this run")));
    // Four calls have been made on names: load, setOwnName, setChannelDevice and import. The
    // failed saves must not hold back the change signals, or views would miss names that are in
    // use.
    QCOMPARE(changes.size(), 4);
    QCOMPARE(names.library().controlName(1, GearKind::CC, 7), QStringLiteral("Volume"));
    QCOMPARE(names.library().controlName(2, GearKind::CC, 20), QStringLiteral("Delay Time"));

    // A damaged library is said on loading and never written over.
    QTemporaryDir other;
    // JSON cut off in the middle of a key, so it cannot be parsed.
    const QByteArray damaged = "{\"format\": 1, \"dev";
    writeFile(other.filePath(QStringLiteral("gear/rig.json")), damaged);
    GearNames kept(other.filePath(QStringLiteral("gear")));
    QSignalSpy keptProblems(&kept, &GearNames::storageProblem);
    kept.load();
    // After a failed load this change is kept in memory only. Saving it would replace the damaged
    // file, and whatever could still be rescued from it, with nearly empty data.
    kept.setOwnName(1, GearKind::CC, 7, QStringLiteral("Volume"));
    // The one problem comes from load(); the change after it adds no second message.
    QCOMPARE(keptProblems.size(), 1);
    QCOMPARE(readFile(other.filePath(QStringLiteral("gear/rig.json"))), damaged);
    QCOMPARE(kept.library().controlName(1, GearKind::CC, 7), QStringLiteral("Volume"));
}

void TestGearLibrary::importsFilesAndFolders()
{
    QTemporaryDir db;
    // The tree covers each way a file can go: read, skipped with a line in the report, passed over
    // silently, found two folders deep, and refused.
    writeFile(db.filePath(QStringLiteral("Vormann/Echo Two.csv")), delayFile());
    writeFile(db.filePath(QStringLiteral("Vormann/Drums.triggers.csv")), "manufacturer,device\n");
    writeFile(db.filePath(QStringLiteral("Vormann/notes.txt")), "not a csv");
    writeFile(db.filePath(QStringLiteral("Ōtaki/Deep/Ēcho Läb.csv")),
              kHeader + '\n' + row("Ōtaki", "Ēcho Läb", "", "Zeit", "30") + '\n');
    // The same device as Echo Two, broken: refused whole, Echo Two as it was.
    writeFile(db.filePath(QStringLiteral("Zed/Echo Two.csv")),
              kHeader + '\n' + row("Vormann", "Echo Two", "", "Other", "20") + '\n' + row("Vormann", "Echo Two", "", "Bad", "200") + '\n');
    GearLibrary library;
    // A folder is searched through all its levels, and a path that does not exist is reported
    // without stopping the rest.
    const GearImportReport report = importGear(library, {db.path(), db.filePath(QStringLiteral("missing.csv"))});
    const QString root = QDir::toNativeSeparators(db.path()) + QDir::separator();
    QCOMPARE(report.lines, QStringList({
                               root + QStringLiteral("Vormann%1Drums.triggers.csv: drum-note triggers, skipped (they name notes, not CCs)").arg(QDir::separator()),
                               QStringLiteral("Vormann Echo Two: 2 named controls"),
                               root + QStringLiteral("Zed%1Echo Two.csv line 3: refused: CC number \"200\" is not 0 to 127").arg(QDir::separator()),
                               QString::fromUtf8("Ōtaki Ēcho Läb: 1 named control"),
                               QDir::toNativeSeparators(db.filePath(QStringLiteral("missing.csv"))) + QStringLiteral(": refused: no such file or folder"),
                           }));
    QCOMPARE(report.devicesAdded, 2);
    // The two refusals are the broken Echo Two file and the missing path. The triggers file counts
    // as skipped, not refused.
    QCOMPARE(report.refused, 2);
    QCOMPARE(report.skipped, 1);
    // The broken file had a valid row naming CC 20 "Other" before its bad one. The old name shows
    // that no row is applied until the whole file has been accepted.
    QCOMPARE(library.device(QStringLiteral("Vormann Echo Two"))->control(20)->name, QStringLiteral("Delay Time"));

    // Imported again, a device replaces the one before; own names come back as own names.
    library.setOwnName(4, GearKind::PC, 9, QStringLiteral("Ballad"));
    // Channel 4 has no device, so this also shows that an own name can be exported and imported
    // without one.
    writeFile(db.filePath(QStringLiteral("own.csv")), ownNamesCsv(library));
    GearLibrary again = library;
    // Takes the own name out of the copy. The equality at the end can then hold only if the import
    // brings it back as an own name on the same channel and program.
    again.setOwnName(4, GearKind::PC, 9, QString());
    const GearImportReport second = importGear(again, {db.filePath(QStringLiteral("Vormann/Echo Two.csv")), db.filePath(QStringLiteral("own.csv"))});
    QCOMPARE(second.lines.first(), QStringLiteral("Vormann Echo Two: 2 named controls (replaces the one in the library)"));
    QCOMPARE(second.ownNamesAdded, 1);
    QVERIFY(again == library);
}

void TestGearLibrary::wordsCarryTheNames()
{
    Model model;
    // CC Value carries no channel of its own, so without this setting the second command below
    // could not be relied on to find Echo Two.
    model.settings.var_global_midi_channel = 1;
    model.ias[0].cmd[0] = {TYPE_CCONOFF, 20, 1};
    // The last number is the value: 0 has the label "1/4" in the device's file.
    model.ias[0].cmd[1] = {TYPE_CCVALUE, 20, 0};
    model.ias[0].cmd[2] = {TYPE_CCONOFF, 21, 1};
    model.ias[MAX2].cmd[0] = {TYPE_PC, 5, 1};
    const GearLibrary library = rig();
    const ButtonWords named = buttonWords(model, 0, &library);
    // The dash and the name are added only where a name was found. Command 3 uses CC 21, which is
    // unnamed, and its line ends after the channel with no dangling dash.
    QCOMPARE(named.commands, QStringList({QString::fromUtf8("1: CC On/Off cc 20 ch 1 — Delay Time"),
                                          QString::fromUtf8("2: CC Value cc 20 value 0 — Delay Time: 1/4"),
                                          QStringLiteral("3: CC On/Off cc 21 ch 1")}));
    QCOMPARE(buttonWords(model, 0).commands.first(), QStringLiteral("1: CC On/Off cc 20 ch 1"));
    // The entry at index MAX2 is shown as the left button's normal press with the label "ia37", so
    // names reach the inputs outside the pages too.
    QVERIFY(inputWords(model, &library).contains(
        QString::fromUtf8("Left Button - Normal Press \"ia37\": Preset (PC) 5 ch 1 — Clean Rhythm")));
    const QString text = settingsText(model, &library);
    QVERIFY(text.contains(QString::fromUtf8("    2: CC Value cc 20 value 0 — Delay Time: 1/4\n")));
    // A null library and no library argument must give the same text, and that text must contain
    // no dash, the mark that comes with a name.
    QCOMPARE(settingsText(model, nullptr), settingsText(model));
    QVERIFY(!settingsText(model).contains(QString::fromUtf8("—")));

    // The pedal's cc line names what it drives.
    model.ias[MAX2].cmd[0] = {TYPE_NONE, 1, 1};
    // CC 80 on channel 2 is "Hold". On channel 1 it would be "My Freeze", so the line also shows
    // that the pedal's own channel is used.
    model.settings.var_exp1_cc = 80;
    model.settings.var_exp1_ch = 2;
    QVERIFY(inputWords(model, &library).contains(QString::fromUtf8("Expr Pedal cc: 80 — Hold")));
}

void TestGearLibrary::differencesCarryTheNames()
{
    Model before;
    // All three commands change just their CC number, so the lines differ only in which sides of
    // the change have a name.
    before.ias[0].cmd[0] = {TYPE_CCONOFF, 20, 1};
    before.ias[1].cmd[0] = {TYPE_CCONOFF, 20, 1};
    before.ias[2].cmd[0] = {TYPE_CCONOFF, 40, 1};
    // Copying first and changing three numbers afterwards guarantees that nothing else can appear
    // in the list.
    Model after = before;
    after.ias[0].cmd[0].cc = 80;
    after.ias[1].cmd[0].cc = 21;
    after.ias[2].cmd[0].cc = 41;
    const GearLibrary library = rig();
    // Names follow the numbers as old → new. If one side has no name it reads "unnamed", as for CC
    // 21; if neither has one, as for 40 → 41, the part is left out altogether.
    QCOMPARE(settingsDifferences(before, after, &library),
             QStringList({QString::fromUtf8("Page 1, IA 1: command 1 CC On/Off cc 20 → cc 80 — Delay Time → My Freeze"),
                          QString::fromUtf8("Page 1, IA 2: command 1 CC On/Off cc 20 → cc 21 — Delay Time → unnamed"),
                          QString::fromUtf8("Page 1, IA 3: command 1 CC On/Off cc 40 → cc 41")}));
    QCOMPARE(settingsDifferences(before, after).first(), QString::fromUtf8("Page 1, IA 1: command 1 CC On/Off cc 20 → cc 80"));
}

QTEST_GUILESS_MAIN(TestGearLibrary)
#include "test_gear_library.moc"
