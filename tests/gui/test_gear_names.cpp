// The gear's names in the window: the normal-press panel names the selected
// button's commands and follows the numbers as they are typed; a control
// picked by name sets the numbers as one undo step; an own name entered in
// Gear… wins over the device file's; an import through Gear… reports each
// file, and a refused file leaves the library as it was.
#include "actions/gear_dialog.h"
#include "actions/gear_pick_dialog.h"
#include "actions/own_name_dialog.h"
#include "document/gear_names.h"
#include "gear/gear_storage.h"
#include "panels/button_pages.h"
#include "panels/normal_press_panel.h"
#include "widgets/command_row.h"
#include "widgets/drag.h"
#include "widgets/number_field.h"
#include "gear_database.h"
#include "history_fixture.h"
#include "pdf_reading.h"
#include "user_actions.h"
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace bq;
using bq::test::child;
using bq::test::choose;
using bq::test::click;
using bq::test::onModal;
using bq::test::retype;

namespace {

// Typed key by key, letters beyond ASCII included.
void typeText(QWidget *field, const QString &text)
{
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QApplication::sendEvent(field, &release);
    }
}

// Keys go where a user's go: to the open popup, else the focused widget.
QWidget *keyTarget()
{
    QWidget *popup = QApplication::activePopupWidget();
    return popup ? popup : QApplication::focusWidget();
}

QString fixture(const char *name) { return QStringLiteral(BQ_SOURCE_DIR "/tests/gui/gear/") + QLatin1String(name); }
const QString kDevice = QStringLiteral("Quarnel Test Drive Böx");

} // namespace

class TestGearNames : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<MainWindow> w;

    NormalPressPanel *panel() { return test::part<NormalPressPanel>(&*w); }
    CommandRow *row(int r) { return panel()->rows[r]; }
    QString nameShown(int r) { return panel()->gearNames[r]->toolTip(); }
    const Cmd &slot(int r) { return w->document().model.ias[w->document().model.knop].cmd[r]; }
    int steps() { return w->document().undoStack().count(); }

    // The row's menu, opened as a right click or Shift+F10 opens it.
    QMenu *rowMenu(int r, bool byKey)
    {
        NumberField *field = row(r)->field1;
        if (byKey) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_F10, Qt::ShiftModifier);
        } else {
            QTest::mouseClick(w->windowHandle(), Qt::RightButton, {}, field->mapTo(w.get(), field->rect().center()));
        }
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || menu->objectName() != QLatin1String("menu_command") || !QTest::qWaitForWindowExposed(menu))
            return nullptr;
        return menu;
    }
    static void chooseIn(QMenu *menu, const char *action)
    {
        QAction *a = menu->findChild<QAction *>(QLatin1String(action));
        QVERIFY(a && a->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    }
    // Ctrl+G opens Gear…; `user` works in it.
    bool inGearDialog(const std::function<void(GearDialog *)> &user)
    {
        return onModal<GearDialog>([this] { QTest::keyClick(test::keyTarget(w.get()), Qt::Key_G, Qt::ControlModifier); }, user);
    }
    void setCommand(int r, const QString &command, int first, int second)
    {
        QVERIFY(choose(row(r)->commandList, command));
        retype(row(r)->field1, QString::number(first));
        retype(row(r)->field2, QString::number(second));
    }

    // The device on channel 1 replaced by one whose CC 21 to 25 carry the
    // names and labels given (a label for value 0), as an import would.
    void nameCcs(const QList<QPair<QString, QString>> &controls)
    {
        QByteArray file = geardatabase::kHeader + '\n';
        int cc = 21;
        for (const auto &[control, label] : controls)
            file += "Quarnel Test,Drive B\xC3\xB6x,Amp," + geardatabase::quoted(control.toUtf8()) + ",," + QByteArray::number(cc++)
                + ",,0,127,0,,,,,,0-based,," + (label.isEmpty() ? QByteArray() : geardatabase::quoted("0: " + label.toUtf8()))
                + '\n';
        QFile csv(home->filePath(QStringLiteral("names.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly) && csv.write(file) == file.size());
        csv.close();
        QCOMPARE(test::part<GearNames>(w.get())->import({csv.fileName()}).devicesAdded, 1);
    }
    // The made-up database of 396 devices, imported through Gear….
    void importDatabase(GearDialog *d)
    {
        const QString folder = home->filePath(QStringLiteral("database"));
        QCOMPARE(geardatabase::writeDatabase(folder), QString());
        dialogs::setNextFileName(folder);
        click(d->findChild<QPushButton *>(QStringLiteral("button_gear_import_folder")));
        QCOMPARE(d->devices->count(), geardatabase::kDevices + 1);
    }

private slots:
    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", home->path().toLocal8Bit());
        qputenv("BQ_GEAR_FOLDER", home->filePath(QStringLiteral("brisko-quarnel/gear")).toUtf8());
        // The player's library, as an earlier run left it: the device on channel 1.
        {
            GearNames gear;
            QCOMPARE(gear.import({fixture("drive-box.csv")}).devicesAdded, 1);
            gear.setChannelDevice(1, kDevice);
        }
        w = test::startedWindow();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        click(test::part<ButtonPages>(&*w)->button_knop[0]);
    }
    void cleanup()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        w.reset();
        home.reset();
        dialogs::takeShown();
        dialogs::forgetAnswers();
    }

    // What the row shows beside its numbers, typed and not yet committed;
    // nothing where the library names nothing.
    void panelNamesWhatIsTyped_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("nameOf21"); // after the first number is typed again as 21
        QTest::newRow("cc on its channel") << "CC On/Off" << 69 << 1 << "Drive" << "Delay Mix";
        QTest::newRow("cc on another channel") << "CC On/Off" << 69 << 2 << "" << "";
        QTest::newRow("cc the device does not name") << "CC Off/On" << 5 << 1 << "" << "Delay Mix";
        QTest::newRow("cc value with its usage label") << "CC Value" << 20 << 1 << "Delay Time: 1/4"
                                                       << "Delay Mix: dry to wet";
        QTest::newRow("cc value in a labelled range") << "CC Value" << 70 << 100 << "Gain Boost: on"
                                                      << "Delay Mix: dry to wet";
        QTest::newRow("program change: the file names none") << "Preset (PC)" << 69 << 1 << "" << "";
    }
    void panelNamesWhatIsTyped()
    {
        QFETCH(QString, command);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QString, name);
        QFETCH(QString, nameOf21);
        const auto line = [](const QString &words) { return words.isEmpty() ? QString() : QStringLiteral("3  %1").arg(words); };
        setCommand(2, command, first, second);
        QCOMPARE(nameShown(2), line(name));
        QCOMPARE(panel()->gearNames[2]->text(), line(name));
        // Typing on: the name follows the number before anything is committed.
        const int stepsBefore = steps();
        retype(row(2)->field1, QStringLiteral("21"));
        QCOMPARE(steps(), stepsBefore);
        QCOMPARE(nameShown(2), line(nameOf21));
        // The other rows name nothing.
        QCOMPARE(nameShown(0), QString());
    }

    // A control chosen by name from the row's menu puts its numbers into the
    // row; for CC Value a labelled value sets the value too. One undo step
    // takes both back.
    void pickByNameIsOneUndoStep_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("cc");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("name");
        QTest::newRow("cc on/off, right click") << "CC On/Off" << false << "drive" << 69 << 1 << "Drive";
        QTest::newRow("cc value with its value, shift+f10") << "CC Value" << true << "1/2" << 20 << 2
                                                            << "Delay Time: 1/2";
    }
    void pickByNameIsOneUndoStep()
    {
        QFETCH(QString, command);
        QFETCH(bool, byKey);
        QFETCH(QString, search);
        QFETCH(int, cc);
        QFETCH(int, second);
        QFETCH(QString, name);
        QVERIFY(choose(row(0)->commandList, command));
        const Cmd before = slot(0);
        const int stepsBefore = steps();
        QMenu *menu = rowMenu(0, byKey);
        QVERIFY(menu);
        const bool seen = onModal<GearPickDialog>([&] { chooseIn(menu, "action_pick_by_name"); },
                                                  [&](GearPickDialog *pick) {
                                                      QTest::keyClicks(pick->search, search);
                                                      QTest::keyClick(pick->search, Qt::Key_Return);
                                                  });
        QVERIFY(seen);
        QCOMPARE(row(0)->value1(), cc);
        QCOMPARE(row(0)->value2(), second);
        QCOMPARE(slot(0).cc, cc);
        QCOMPARE(slot(0).ch, second);
        QCOMPARE(nameShown(0), QStringLiteral("1  %1").arg(name));
        QCOMPARE(steps(), stepsBefore + 1);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        test::pressUndo(w.get());
        QCOMPARE(steps(), stepsBefore + 1);
        QCOMPARE(w->document().undoStack().index(), stepsBefore);
        QCOMPARE(slot(0).cc, before.cc);
        QCOMPARE(slot(0).ch, before.ch);
        QCOMPARE(row(0)->value1(), before.cc);
    }

    // An own name, from the Gear… dialog or from the row's "Name this…",
    // wins over the file's name and shows at once.
    void ownNameWins_data()
    {
        QTest::addColumn<bool>("fromRow");
        QTest::newRow("gear dialog") << false;
        QTest::newRow("name this") << true;
    }
    void ownNameWins()
    {
        QFETCH(bool, fromRow);
        setCommand(1, QStringLiteral("CC On/Off"), 69, 1);
        QCOMPARE(nameShown(1), QStringLiteral("2  Drive"));
        const int stepsBefore = steps();
        const auto enterName = [](OwnNameDialog *d) {
            d->channel->setValue(1);
            QVERIFY(choose(d->kind, QStringLiteral("CC")));
            retype(d->number, QStringLiteral("69"));
            typeText(d->text, QStringLiteral("Fuzz Fäce"));
            click(d->findChild<QPushButton *>(QStringLiteral("button_own_name_ok")));
        };
        if (fromRow) {
            QMenu *menu = rowMenu(1, false);
            QVERIFY(menu);
            QVERIFY(onModal<OwnNameDialog>([&] { chooseIn(menu, "action_name_this"); }, enterName));
        } else {
            QVERIFY(inGearDialog([&](GearDialog *d) {
                d->tabs->setCurrentIndex(2);
                auto *add = d->findChild<QPushButton *>(QStringLiteral("button_own_name_add"));
                QVERIFY(onModal<OwnNameDialog>([&] { click(add); }, enterName));
                QCOMPARE(d->ownNames->topLevelItemCount(), 1);
                QCOMPARE(d->ownNames->topLevelItem(0)->text(3), QStringLiteral("Fuzz Fäce"));
            }));
        }
        QCOMPARE(nameShown(1), QStringLiteral("2  Fuzz Fäce"));
        // A name is no edit of the settings.
        QCOMPARE(steps(), stepsBefore);
    }

    // Ctrl+P: the sheet names the commands as the panel does.
    void sheetNamesTheCommands()
    {
        QTemporaryDir dir;
        dialogs::setNextFileName(dir.filePath(QStringLiteral("board.pdf")));
        QTest::keyClick(test::keyTarget(w.get()), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(dialogs::takeShown().size(), 0);
        if (const std::optional<QString> sheet = test::pdfText(dir.filePath(QStringLiteral("board.pdf")))) {
            const QString flat = QString(*sheet).simplified();
            // The template's IA 7 sends CC 20 on channel 1, which the device names.
            QVERIFY2(flat.contains(QStringLiteral("IA 7 \"CC 1\" (switch 1) LED white, no group, steps off "
                                                  "1: CC On/Off cc 20 ch 1 — Delay Time")),
                     qPrintable(flat));
        } else {
            QSKIP("pdftotext is not installed");
        }
    }

    // Files imported through Gear… are reported one by one; a refused file
    // names its line and leaves the library exactly as it was.
    void importReportsEachFile()
    {
        QVERIFY(inGearDialog([&](GearDialog *d) {
            const GearLibrary before = test::part<GearNames>(w.get())->library();
            dialogs::setNextFileName(fixture("broken-box.csv"));
            click(d->findChild<QPushButton *>(QStringLiteral("button_gear_import_files")));
            const QString report = d->report->toPlainText();
            QVERIFY2(report.contains(QStringLiteral("broken-box.csv line 3")), qPrintable(report));
            QVERIFY(test::part<GearNames>(w.get())->library() == before);
            QCOMPARE(d->devices->count(), 1);

            dialogs::setNextFileName(fixture("drive-box.csv") + QLatin1Char('\n') + fixture("broken-box.csv"));
            click(d->findChild<QPushButton *>(QStringLiteral("button_gear_import_files")));
            QVERIFY(d->report->toPlainText().contains(kDevice + QStringLiteral(": 4 named controls")));
            QVERIFY(d->report->toPlainText().contains(QStringLiteral("1 device added")));
            QCOMPARE(d->devices->count(), 1);
            // The rig keeps its device across the import.
            QCOMPARE(d->channelDevices[0]->currentText(), kDevice);
            QVERIFY(choose(d->channelDevices[0], QStringLiteral("none")));
        }));
        setCommand(0, QStringLiteral("CC On/Off"), 69, 1);
        QCOMPARE(nameShown(0), QString());
    }


    // A name line too long for its corner keeps the value's label whole and
    // shortens the control's name; where not even that fits, the label alone,
    // and where the label alone is too long, the label cut. The whole line
    // stays in the tooltip and the accessible description. Also run at 150 %.
    void nameLineKeepsTheValue_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("label"); // "<fill>": as long as fits the line without any of the name
        QTest::addColumn<QString>("shown"); // whole, name cut, label alone, label cut, cut
        QTest::newRow("short name and label") << "CC Value" << "Mix" << "Wet" << "whole";
        QTest::newRow("long name, short label") << "CC Value" << "Snapshot Select" << "Snapshot 2" << "name cut";
        QTest::newRow("very long name, short label")
            << "CC Value" << "Snapshot Select for the Whole Rig, Every Block" << "Snap 2" << "name cut";
        QTest::newRow("name and a label that fills the line") << "CC Value" << "Snapshot Select" << "<fill>"
                                                             << "label alone";
        QTest::newRow("label longer than the line")
            << "CC Value" << "Snapshot Select" << "Snapshot 2 of the Lead Song, Verse and Chorus Variation" << "label cut";
        QTest::newRow("long name, no label") << "CC On/Off" << "Amp Channel Volume Boost Level Control" << "" << "cut";
        QTest::newRow("short name, no label") << "CC On/Off" << "Drive" << "" << "whole";
    }
    void nameLineKeepsTheValue()
    {
        QFETCH(QString, command);
        QFETCH(QString, control);
        QFETCH(QString, label);
        QFETCH(QString, shown);
        QLabel *line = panel()->gearNames[2];
        const QFontMetrics m = line->fontMetrics();
        const int width = line->contentsRect().width();
        const QString lead = QStringLiteral("3  ");
        if (label == QLatin1String("<fill>")) {
            // Grown until even one letter of the name and the ellipsis beside it no longer fit.
            label = QStringLiteral("Snapshot 2");
            while (m.horizontalAdvance(lead + control.left(1) + QStringLiteral("\u2026: ") + label) <= width)
                label += QStringLiteral(" x");
            QVERIFY(m.horizontalAdvance(lead + label) <= width);
        }
        nameCcs({{control, label}});
        setCommand(2, command, 21, command == QLatin1String("CC Value") ? 0 : 1); // value 0, or channel 1
        const QString whole = lead + (label.isEmpty() ? control : control + QStringLiteral(": ") + label);
        const QString text = line->text();
        QCOMPARE(line->toolTip(), whole);
        QCOMPARE(line->accessibleDescription(), whole);
        QVERIFY2(m.horizontalAdvance(text) <= width, qPrintable(text));
        const QString ellipsis(QChar(0x2026));
        if (shown == QLatin1String("whole")) {
            QCOMPARE(text, whole);
        } else if (shown == QLatin1String("name cut")) {
            const QString tail = ellipsis + QStringLiteral(": ") + label;
            QVERIFY2(text.startsWith(lead) && text.endsWith(tail), qPrintable(text));
            const QString kept = text.mid(lead.size(), text.size() - lead.size() - tail.size());
            QVERIFY2(!kept.isEmpty() && control.startsWith(kept), qPrintable(text));
        } else if (shown == QLatin1String("label alone")) {
            QCOMPARE(text, lead + label);
        } else {
            // Cut at its end: what shows is the start of the line without the
            // name (label cut) or of the whole line (cut).
            const QString from = shown == QLatin1String("label cut") ? lead + label : whole;
            QVERIFY2(text.endsWith(ellipsis) && from.startsWith(text.chopped(1)) && text.size() > 4, qPrintable(text));
        }
    }

    // Devices found by typing in Gear…: the filter above the list leaves
    // the devices whose maker or name holds what was typed.
    void filterFindsDevices_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("left"); // the first words of the devices left; all when empty
        QTest::addColumn<int>("count");
        QTest::newRow("part of a name") << "helix" << QStringList{"Vormann Helix Floor"} << 1;
        QTest::newRow("capitals and a maker") << "VORMANN HELIX" << QStringList{"Vormann Helix Floor"} << 1;
        QTest::newRow("maker typed without its accent") << "grunwald" << QStringList{"Grünwald"} << 22;
        QTest::newRow("accented device name, typed plain") << "drive box" << QStringList{kDevice} << 1;
        QTest::newRow("nothing") << "zzz" << QStringList{} << 0;
    }
    void filterFindsDevices()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, left);
        QFETCH(int, count);
        QVERIFY(inGearDialog([&](GearDialog *d) {
            importDatabase(d);
            // The offscreen platform may hand activation back to the window
            // during a long import; a user's dialog stays in front.
            QApplication::processEvents();
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d));
            QTest::mouseClick(d->deviceFilter, Qt::LeftButton);
            QCOMPARE(QApplication::focusWidget(), d->deviceFilter);
            QTest::keyClicks(d->deviceFilter, typed);
            QStringList shown;
            for (int i = 0; i < d->devices->count(); ++i)
                if (!d->devices->item(i)->isHidden())
                    shown << d->devices->item(i)->text();
            QCOMPARE(shown.size(), count);
            for (const QString &text : shown)
                QVERIFY2(std::any_of(left.begin(), left.end(), [&](const QString &l) { return text.startsWith(l); }),
                         qPrintable(text));
            // Cleared, every device shows again.
            QTest::keyClick(d->deviceFilter, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(d->deviceFilter, Qt::Key_Backspace);
            int hidden = 0;
            for (int i = 0; i < d->devices->count(); ++i)
                hidden += d->devices->item(i)->isHidden();
            QCOMPARE(hidden, 0);
        }));
    }

    // Each channel's device picked by typing part of its name, keyboard only:
    // the completer offers the devices that hold it anywhere.
    void channelDevicePickedByTyping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("down"); // Down before Enter: the first offered
        QTest::addColumn<QString>("device"); // on channel 2 afterwards; "" none
        QTest::newRow("part of the name, Down, Enter") << "helix" << true << "Vormann Helix Floor";
        QTest::newRow("the only match, Enter") << "helix fl" << false << "Vormann Helix Floor";
        QTest::newRow("middle of the name, accents left out") << "audio reverb 107" << false << "Ōtaki Audio Reverb 107";
        QTest::newRow("typed with an accent the name lacks") << "HÉLIX" << true << "Vormann Helix Floor";
        QTest::newRow("many matches, Enter takes none") << "grunwald" << false << "";
        QTest::newRow("no match") << "zzz" << false << "";
    }
    void channelDevicePickedByTyping()
    {
        QFETCH(QString, typed);
        QFETCH(bool, down);
        QFETCH(QString, device);
        QVERIFY(inGearDialog([&](GearDialog *d) {
            importDatabase(d);
            // The offscreen platform may hand activation back to the window
            // during a long import; a user's dialog stays in front.
            QApplication::processEvents();
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d));
            QTest::keyClick(d, Qt::Key_R, Qt::AltModifier);
            QCOMPARE(d->tabs->currentIndex(), 1);
            QComboBox *channel = d->channelDevices[1];
            channel->setFocus();
            QCOMPARE(QApplication::focusWidget(), channel);
            QTest::keyClick(channel, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(channel, typed);
            if (down) {
                QVERIFY(channel->completer()->popup()->isVisible());
                QTest::keyClick(keyTarget(), Qt::Key_Down);
            }
            QTest::keyClick(keyTarget(), Qt::Key_Return);
            QCOMPARE(test::part<GearNames>(w.get())->library().channelDevice(2), device);
            // Leaving the field shows the device set, not what was typed.
            QTest::keyClick(keyTarget(), Qt::Key_Tab);
            QCOMPARE(d->channelDevices[1]->currentText(), device.isEmpty() ? QStringLiteral("none") : device);
        }));
    }

    // The footswitch's own menu opens Gear… too.
    void footswitchMenuOpensGear()
    {
        QWidget *button = test::part<ButtonPages>(&*w)->button_knop[0];
        bool shown = false;
        QVERIFY(onModal<GearDialog>(
            [&] {
                QTest::mouseClick(w->windowHandle(), Qt::RightButton, {}, button->mapTo(w.get(), QPoint(21, 21)));
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                QVERIFY(menu && menu->objectName() == QLatin1String("menu_button") && QTest::qWaitForWindowExposed(menu));
                chooseIn(menu, "action_gear");
            },
            [&](GearDialog *d) { shown = d->isVisible(); }));
        QVERIFY(shown);
    }

    // A data folder that cannot be written: said once, in one box; the
    // names imported stay for this run and nothing else fails.
    void unwritableFolderIsSaidOnce()
    {
        w.reset();
        // A file where the library's folder should be: nothing can be kept
        // there, on every system (Windows has no XDG_DATA_HOME to point away).
        const QString folder = gearFolder();
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const auto unblock = qScopeGuard([&] { QFile::remove(folder); });
        w = test::startedWindow();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QVERIFY(inGearDialog([&](GearDialog *d) {
            dialogs::setNextFileName(fixture("drive-box.csv"));
            click(d->findChild<QPushButton *>(QStringLiteral("button_gear_import_files")));
            QCOMPARE(d->devices->count(), 1);
            QVERIFY(choose(d->channelDevices[0], kDevice));
        }));
        int said = 0;
        for (const dialogs::Shown &box : dialogs::takeShown())
            said += box.kind == dialogs::Shown::Error && box.text.contains(QStringLiteral("this run only"));
        QCOMPARE(said, 1);
        click(test::part<ButtonPages>(&*w)->button_knop[0]);
        setCommand(0, QStringLiteral("CC On/Off"), 69, 1);
        QCOMPARE(nameShown(0), QStringLiteral("1  Drive"));
    }
};

QTEST_MAIN(TestGearNames)
#include "test_gear_names.moc"
