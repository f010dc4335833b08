// The two platform columns and the window placement.
#include "platform/platform.h"
#include "transfer/runtime_folder.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using bq::Platform;

Q_DECLARE_METATYPE(QRect)

class TestPlatform : public QObject {
    Q_OBJECT
private:
    // Both columns are built whatever system the test runs on, so the Mac values are checked on
    // Windows and Linux too.
    Platform win = Platform::windowsColumn(QStringLiteral("/opt/bq"));
    Platform mac = Platform::macColumn(QStringLiteral("/opt/bq"));

    // Reads one constant by its row name, wrapped in a QVariant so that numbers, colours, sizes
    // and rectangles can share one comparison. Each name used in columns_data() needs an entry
    // here: an unknown one gives an empty function, and calling that throws.
    static QVariant value(const Platform &p, const QString &name)
    {
        const QHash<QString, std::function<QVariant(const Platform &)>> fields = {
            {"windows", [](const Platform &p) { return QVariant(p.windows); }},
            {"keyctrl", [](const Platform &p) { return QVariant(p.keyctrl); }},
            {"keyshift", [](const Platform &p) { return QVariant(p.keyshift); }},
            {"window size", [](const Platform &p) { return QVariant(QSize(p.app_width, p.app_height)); }},
            {"icon", [](const Platform &p) { return QVariant(p.iconFile); }},
            {"main notebook", [](const Platform &p) { return QVariant(p.mainNotebook); }},
            {"control bar", [](const Platform &p) { return QVariant(p.controlBar); }},
            {"page notebook", [](const Platform &p) { return QVariant(p.pageNotebook); }},
            {"update firmware x", [](const Platform &p) { return QVariant(p.updateFirmwareX); }},
            {"normal press x", [](const Platform &p) { return QVariant(p.normalPressX); }},
            {"group gx gy", [](const Platform &p) { return QVariant(QPoint(p.groupGx, p.groupGy)); }},
            {"white swatch", [](const Platform &p) { return QVariant(p.swatch(7)); }},
            {"button text", [](const Platform &p) { return QVariant(p.kleur_btn_front); }},
            {"button back", [](const Platform &p) { return QVariant(p.kleur_btn_back); }},
            {"lcd", [](const Platform &p) { return QVariant(p.kleur_lcd); }},
            {"FONT", [](const Platform &p) { return QVariant(p.FONT.pointSize()); }},
            {"FONT_BIG bold", [](const Platform &p) { return QVariant(p.FONT_BIG.bold()); }},
            {"FONT_KNOP_NR", [](const Platform &p) { return QVariant(p.FONT_KNOP_NR.pointSize()); }},
            {"FONT_LCD", [](const Platform &p) {
                 // Family, size and boldness in one string, with bold as 1 or 0: a bold 20 point
                 // Courier reads "Courier 20 1".
                 return QVariant(QStringLiteral("%1 %2 %3").arg(p.FONT_LCD.family()).arg(p.FONT_LCD.pointSize()).arg(p.FONT_LCD.bold()));
             }},
            {"drag button", [](const Platform &p) { return QVariant(int(p.dragButton)); }},
        };
        return fields.value(name)(p);
    }

private slots:
    void columns_data()
    {
        QTest::addColumn<QString>("constant");
        QTest::addColumn<QVariant>("onWindows");
        QTest::addColumn<QVariant>("onMac");
        // The row's name is also the key that value() looks up, so the two must be spelled alike.
        const auto row = [](const char *name, QVariant w, QVariant m) {
            QTest::newRow(name) << QString::fromLatin1(name) << w << m;
        };
        row("windows", true, false);
        row("keyctrl", 4, 4);
        // On the scale of modifierMask() below, 1 is shift alone, and 3 is the shift and caps lock
        // bits together.
        row("keyshift", 1, 3);
        // windowPosition() is tested below against these sizes, so a change here moves its
        // expected points as well.
        row("window size", QSize(880, 670), QSize(940, 700));
        row("icon", "logo.ico", "logo.gif");
        row("main notebook", QRect(10, 60, 860, 510), QRect(15, 77, 910, 520));
        row("control bar", QRect(10, 580, 860, 85), QRect(16, 605, 910, 85));
        row("page notebook", QRect(5, 20, 485, 450), QRect(5, 5, 525, 475));
        row("update firmware x", 730, 780);
        row("normal press x", 500, 540);
        row("group gx gy", QPoint(10, 0), QPoint(0, 2));
        row("white swatch", "#DDDDDD", "#FFFFFF");
        row("button text", "#EEEEEE", "#000000");
        row("button back", "#25252d", "#FFFFFF");
        row("lcd", "#3399FF", "#3399FF");
        row("FONT", 10, 14);
        row("FONT_BIG bold", true, false);
        row("FONT_KNOP_NR", 9, 13);
        row("FONT_LCD", "Courier 20 1", "Courier 24 1");
        // Cast to int on both sides, as value() does, so that the two variants hold the same type.
        row("drag button", int(Qt::RightButton), int(Qt::RightButton));
    }
    // Every row is checked against both columns, so a value swapped between the systems fails even
    // where only one of them is in use.
    void columns()
    {
        QFETCH(QString, constant);
        QFETCH(QVariant, onWindows);
        QFETCH(QVariant, onMac);
        QCOMPARE(value(win, constant), onWindows);
        QCOMPARE(value(mac, constant), onMac);
    }

    // The expected command ends in "-U " with its space, so a memory operation can be appended
    // directly. The exchange folder depends on the home directory of whoever runs the test, so it
    // is built from QDir. The Windows column leaves both avrdude strings empty.
    void macPaths()
    {
        QCOMPARE(mac.path_bin, QStringLiteral("/opt/bq/bin/"));
        QCOMPARE(mac.path_avr, QStringLiteral("/opt/bq/avr/bin/"));
        QCOMPARE(mac.cmdavr, QStringLiteral("/opt/bq/avr/bin/avrdude -C /opt/bq/avr/bin/avrdude.conf "
                                            "-p m1284p -P usb -c usbasp -U "));
        QCOMPARE(mac.path_exchange, QDir::homePath() + QStringLiteral("/Documents/"));
        QVERIFY(win.path_avr.isEmpty());
        QVERIFY(win.cmdavr.isEmpty());
    }

    // The run-time folder beside the program wins; an installed program finds
    // it under share/; with neither, the one beside the program is named.
    void runtimeFolder_data()
    {
        QTest::addColumn<QStringList>("folders"); // made under a fresh prefix
        QTest::addColumn<QString>("expected");    // relative to the prefix
        QTest::newRow("beside the program") << QStringList{"bin/bin"} << "bin/bin/";
        QTest::newRow("installed") << QStringList{"share/brisko-quarnel/bin"} << "share/brisko-quarnel/bin/";
        QTest::newRow("both: beside wins") << QStringList{"bin/bin", "share/brisko-quarnel/bin"} << "bin/bin/";
        QTest::newRow("neither") << QStringList{} << "bin/bin/";
    }
    // The program's folder is prefix/bin, so the folder beside the program is prefix/bin/bin and
    // the installed one is reached through prefix/share. The prefix is new for each row, so no
    // folder from an earlier row can be found.
    void runtimeFolder()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, expected);
        QTemporaryDir prefix;
        QDir root(prefix.path());
        // The program's own folder exists in every row, even in "neither", where no run-time
        // folder is made.
        QVERIFY(root.mkpath(QStringLiteral("bin")));
        for (const QString &folder : folders)
            QVERIFY(root.mkpath(folder));
        const QString programDir = root.filePath(QStringLiteral("bin"));
        // The strings are compared whole, so the slash at the end counts: file names can be
        // appended to the result as it is.
        QCOMPARE(bq::runtimeFolder(programDir), root.filePath(expected));
        // The platform column must come to the same folder as the plain function.
        QCOMPARE(Platform::windowsColumn(programDir).path_bin, root.filePath(expected));
    }

    // The window is centred across, and sits 40 pixels above the centre in height. Points are
    // worked out from the sizes in columns_data(): 880 by 670 on Windows, 940 by 700 on the Mac.
    void windowPosition_data()
    {
        QTest::addColumn<bool>("onMac");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QPoint>("expected");
        // (1920 - 880) / 2 is 520, and (1080 - 670) / 2 - 40 is 165.
        QTest::newRow("windows 1920x1080") << false << QSize(1920, 1080) << QPoint(520, 165);
        // (1365 - 880) / 2 is 242.5, which is cut to 242.
        QTest::newRow("windows 1365 wide, half pixel cut") << false << QSize(1365, 1080) << QPoint(242, 165);
        // A screen smaller than the window gives negative positions, which are kept and not raised
        // to 0: (800 - 880) / 2 is -40, and (600 - 670) / 2 - 40 is -75.
        QTest::newRow("windows screen smaller than the window") << false << QSize(800, 600) << QPoint(-40, -75);
        // (601 - 670) / 2 - 40 is -74.5. Cutting towards zero gives -74, where rounding down would
        // give -75.
        QTest::newRow("windows odd height, cut towards zero") << false << QSize(800, 601) << QPoint(-40, -74);
        // (1440 - 940) / 2 is 250, and (900 - 700) / 2 - 40 is 60.
        QTest::newRow("mac 1440x900") << true << QSize(1440, 900) << QPoint(250, 60);
    }
    void windowPosition()
    {
        QFETCH(bool, onMac);
        QFETCH(QSize, screen);
        QFETCH(QPoint, expected);
        QCOMPARE((onMac ? mac : win).windowPosition(screen.width(), screen.height()), expected);
    }

    // The mask adds 1 for shift, 2 for caps lock and 4 for control, so shift with control is 5.
    // Alt adds nothing.
    void modifierMask_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("capsLock");
        QTest::addColumn<int>("mask");
        QTest::newRow("none") << 0 << false << 0;
        QTest::newRow("shift") << int(Qt::ShiftModifier) << false << 1;
        QTest::newRow("caps lock") << 0 << true << 2;
        QTest::newRow("shift and control") << int(Qt::ShiftModifier | Qt::ControlModifier) << false << 5;
        QTest::newRow("alt counts for nothing") << int(Qt::AltModifier) << false << 0;
    }
    // Caps lock is an argument of its own because Qt's keyboard modifiers have no flag for it. The
    // modifiers travel through the table as int and are turned back into flags here.
    void modifierMask()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, capsLock);
        QFETCH(int, mask);
        QCOMPARE(bq::modifierMask(Qt::KeyboardModifiers(modifiers), capsLock), mask);
    }
};

QTEST_MAIN(TestPlatform)
#include "test_platform.moc"
