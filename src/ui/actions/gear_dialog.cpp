/*
 * Shows and edits the gear library in three tabs: imported devices, the device on each channel,
 * and own names. Edits go straight to GearNames, and the handlers leave the lists alone: its
 * changed signal runs showLibrary(), which fills the widgets from the library again. The device
 * list, the channel lists and the completers' shared model are rebuilt only when the device lines
 * differ. The import buttons and files dropped on the dialog meet in importPaths(), which writes
 * the report.
 */
#include "actions/gear_dialog.h"
#include "actions/own_name_dialog.h"
#include "document/gear_names.h"
#include "gear/gear_match.h"
#include "model/model.h"
#include "widgets/dialogs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace bq {

namespace {

// Makes a button whose accessible name is its text without mnemonic and ellipsis: "Import &files…"
// is read out as "Import files". Auto-default is off because a QDialog would otherwise let Enter
// in a field press one of these buttons.
QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')).remove(QStringLiteral("…")));
    b->setAutoDefault(false);
    return b;
}

QLabel *wrapped(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setOpenExternalLinks(true);
    return label;
}

// Gives the paths of the local files and folders in a drag, and an empty list for null data or
// when it holds only remote URLs.
QStringList localFiles(const QMimeData *data)
{
    QStringList paths;
    if (data)
        for (const QUrl &url : data->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
    return paths;
}

// Runs `pressed` on Enter in a combo box's field, and lets the key go no
// further. The combo passes keys to its line edit, the completer's popup to
// the line edit: all three are watched. A row chosen in the popup is the
// completer's to take.
class EnterKey : public QObject {
public:
    // Being a child of the field, the filter lives as long as the field does. Asking for popup()
    // already makes the completer create the popup and watch it, which is what lets the filter
    // installed below come after the completer's.
    EnterKey(QComboBox *field, QCompleter *completer, std::function<void()> pressed)
        : QObject(field), popup(completer->popup()), pressed(std::move(pressed))
    {
        field->installEventFilter(this);
        field->lineEdit()->installEventFilter(this);
        popup->installEventFilter(this); // after the completer's own: asked first
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        if (watched == popup) {
            // A highlighted row is left to the completer, which then emits activated with that
            // row's id.
            if (popup->currentIndex().isValid())
                return false;
            // The key stops here, so the completer does not get to close its popup; it has to be
            // hidden by hand.
            popup->hide();
        }
        pressed();
        // Returning true keeps the key from the combo box and from the dialog.
        return true;
    }

private:
    QAbstractItemView *popup;
    std::function<void()> pressed;
};

// Offers the devices whose id holds what was typed anywhere, case and accents
// ignored: the model's completion role holds each id folded, and so is the
// typed text before it is looked for.
class DeviceCompleter : public QCompleter {
public:
    // Matching uses the folded id in the user role, while the popup shows the id as it is written.
    DeviceCompleter(QAbstractItemModel *model, QObject *parent) : QCompleter(model, parent)
    {
        setCompletionRole(Qt::UserRole);
        setFilterMode(Qt::MatchContains);
        setCaseSensitivity(Qt::CaseInsensitive);
        setCompletionMode(QCompleter::PopupCompletion);
        setMaxVisibleItems(12);
    }
    // The typed text stays in one piece, since the model is a flat list and not a tree of path
    // parts.
    QStringList splitPath(const QString &path) const override { return {foldedForSearch(path)}; }
    // The default would return the completion role, that is the folded id. The field and the
    // activated signal need the real one, because findByTyping() looks it up with an exact,
    // case-sensitive findText().
    QString pathFromIndex(const QModelIndex &index) const override { return index.data(Qt::DisplayRole).toString(); }
};

QString kindText(GearKind kind) { return kind == GearKind::PC ? QStringLiteral("PC") : QStringLiteral("CC"); }

} // namespace

// Builds the tabs first and fills them last. showLibrary() uses the widgets of all three tabs, so
// it must not run before they exist.
GearDialog::GearDialog(GearNames &gear, QWidget *parent) : QDialog(parent), gear(gear)
{
    setObjectName(QStringLiteral("dialog_gear"));
    setWindowTitle(QStringLiteral("Gear - %1").arg(titel()));
    setAcceptDrops(true);
    // Must exist before buildRig(), which hands it to the completer of each channel.
    deviceNames = new QStandardItemModel(this);
    auto *layout = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs_gear"));
    tabs->setAccessibleName(QStringLiteral("Gear"));
    tabs->addTab(buildDevices(), QStringLiteral("&Devices"));
    tabs->addTab(buildRig(), QStringLiteral("&Rig"));
    tabs->addTab(buildOwnNames(), QStringLiteral("&Own names"));
    layout->addWidget(tabs);
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(close);
    connect(&gear, &GearNames::changed, this, &GearDialog::showLibrary);
    // The signal reports later changes only, so the first fill is called directly.
    showLibrary();
    // Opened to find a device: typing goes to the filter at once.
    deviceFilter->setFocus();
    resize(560, 480);
}

QWidget *GearDialog::buildDevices()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(wrapped(QStringLiteral("Device files name the CC numbers of your gear. Get them from the "
                                             "public MIDI database at <a href=\"https://midi.guide\">midi.guide</a> "
                                             "(one CSV file per device), then import files, a whole folder, or "
                                             "drop them here. A device imported again is replaced."),
                              page));
    deviceFilter = new QLineEdit(page);
    deviceFilter->setObjectName(QStringLiteral("edit_gear_device_filter"));
    deviceFilter->setAccessibleName(QStringLiteral("Find a device"));
    deviceFilter->setPlaceholderText(QStringLiteral("Find: part of a maker's or device's name"));
    deviceFilter->setClearButtonEnabled(true);
    connect(deviceFilter, &QLineEdit::textChanged, this, &GearDialog::filterDevices);
    layout->addWidget(deviceFilter);
    devices = new QListWidget(page);
    devices->setObjectName(QStringLiteral("list_gear_devices"));
    devices->setAccessibleName(QStringLiteral("Devices in the library"));
    layout->addWidget(devices, 2);
    auto *row = new QHBoxLayout;
    QPushButton *files = button(QStringLiteral("Import &files…"), "button_gear_import_files", page);
    QPushButton *folder = button(QStringLiteral("Import f&older…"), "button_gear_import_folder", page);
    connect(files, &QPushButton::clicked, this, &GearDialog::importFiles);
    connect(folder, &QPushButton::clicked, this, &GearDialog::importFolder);
    row->addWidget(files);
    row->addWidget(folder);
    row->addStretch();
    layout->addLayout(row);
    report = new QPlainTextEdit(page);
    report->setObjectName(QStringLiteral("text_gear_report"));
    report->setAccessibleName(QStringLiteral("Import report"));
    report->setReadOnly(true);
    report->setPlaceholderText(QStringLiteral("What an import added, skipped or refused shows here."));
    layout->addWidget(report, 1);
    return page;
}

QWidget *GearDialog::buildRig()
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->addWidget(wrapped(QStringLiteral("Which device listens on each MIDI channel. A command is named by the "
                                           "device on its channel; commands without a channel of their own by the "
                                           "device on the Primary External Device's channel (Global tab)."),
                            page),
                    0, 0, 1, 2);
    // The array counts from 0 and the channels from 1: c = 0 is channel 1, stored in
    // channelDevices[0] and placed in grid row 1, below the text in row 0.
    for (int c = 0; c < 16; ++c) {
        auto *label = new QLabel(QStringLiteral("Channel %1").arg(c + 1), page);
        auto *list = new QComboBox(page);
        list->setObjectName(QStringLiteral("combobox_gear_channel_%1").arg(c + 1));
        list->setAccessibleName(QStringLiteral("Device on channel %1").arg(c + 1));
        // The width no longer follows the longest device id, so a long one cannot stretch the
        // page.
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        label->setBuddy(list);
        const int channel = c + 1;
        // activated comes from the user's choice and not from setCurrentIndex(), so showLibrary()
        // can set the lists without writing back to the library. Entry 0 is "none" and is stored
        // as an empty id.
        connect(list, &QComboBox::activated, this, [this, list, channel](int index) {
            this->gear.setChannelDevice(channel, index <= 0 ? QString() : list->itemText(index));
        });
        findByTyping(list, channel);
        grid->addWidget(label, c + 1, 0);
        grid->addWidget(list, c + 1, 1);
        channelDevices[c] = list;
    }
    grid->setColumnStretch(1, 1);
    scroll->setWidget(page);
    return scroll;
}

QWidget *GearDialog::buildOwnNames()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(wrapped(QStringLiteral("Your own names for CC and PC numbers on a channel. They win over the "
                                             "device files' names."),
                              page));
    ownNames = new QTreeWidget(page);
    ownNames->setObjectName(QStringLiteral("tree_gear_own_names"));
    ownNames->setAccessibleName(QStringLiteral("Own names"));
    ownNames->setRootIsDecorated(false);
    ownNames->setHeaderLabels({QStringLiteral("Channel"), QStringLiteral("Message"), QStringLiteral("Number"),
                               QStringLiteral("Name")});
    ownNames->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(ownNames, &QTreeWidget::itemActivated, this, &GearDialog::editOwnName);
    // edit and remove are created further down. The tree is still empty until then, so this cannot
    // run while they are null.
    connect(ownNames, &QTreeWidget::currentItemChanged, this, [this] {
        edit->setEnabled(ownNames->currentItem());
        remove->setEnabled(ownNames->currentItem());
    });
    layout->addWidget(ownNames);
    auto *row = new QHBoxLayout;
    QPushButton *add = button(QStringLiteral("&Add…"), "button_own_name_add", page);
    edit = button(QStringLiteral("&Edit…"), "button_own_name_edit", page);
    remove = button(QStringLiteral("Re&move"), "button_own_name_remove", page);
    QPushButton *exportCsv = button(QStringLiteral("E&xport CSV…"), "button_own_names_export", page);
    connect(add, &QPushButton::clicked, this, &GearDialog::addOwnName);
    connect(edit, &QPushButton::clicked, this, &GearDialog::editOwnName);
    connect(remove, &QPushButton::clicked, this, &GearDialog::removeOwnName);
    connect(exportCsv, &QPushButton::clicked, this, &GearDialog::exportOwnNames);
    for (QPushButton *b : {add, edit, remove})
        row->addWidget(b);
    row->addStretch();
    row->addWidget(exportCsv);
    layout->addLayout(row);
    return page;
}

// The channel's device is also picked by typing part of its name: the
// completer offers the matches, Down and Enter (or Enter on the only match)
// take one; what matches nothing goes back to the device set.
void GearDialog::findByTyping(QComboBox *list, int channel)
{
    // Comes first: the line edit exists only in an editable combo box, and both setCompleter() and
    // EnterKey need it.
    list->setEditable(true);
    // Otherwise Enter could add the typed text to the list as if it were a device.
    list->setInsertPolicy(QComboBox::NoInsert);
    auto *completer = new DeviceCompleter(deviceNames, list);
    list->setCompleter(completer);
    // Sets the channel to the device with exactly this id and tells whether there was one. "none"
    // is found at index 0 and clears the channel; part of a name gives -1 and changes nothing.
    const auto take = [this, list, channel](const QString &id) {
        const int index = list->findText(id);
        if (index < 0)
            return false;
        list->setCurrentIndex(index);
        gear.setChannelDevice(channel, index == 0 ? QString() : id);
        return true;
    };
    connect(completer, qOverload<const QString &>(&QCompleter::activated), this, take);
    // Enter takes the device named in full or the only one offered; it never
    // closes the dialog, as it would pass on from the field otherwise.
    new EnterKey(list, completer, [list, completer, take] {
        // A full id is tried first, so a device whose id is also part of longer ones can still be
        // taken. Otherwise exactly one completion is needed: with two on offer, Enter leaves the
        // channel as it was.
        if (take(list->currentText()) || completer->completionCount() != 1)
            return;
        completer->setCurrentRow(0);
        take(completer->currentCompletion());
    });
    // EnterKey keeps Enter from the line edit, so this mostly runs when the field loses focus.
    // Text that is no entry of the list is replaced by the entry still current.
    connect(list->lineEdit(), &QLineEdit::editingFinished, this, [list] {
        if (list->findText(list->currentText()) < 0)
            list->setEditText(list->itemText(list->currentIndex()));
    });
}

// Hides the rows that do not match instead of removing them, so a shorter filter brings them back.
// It compares the id in the user role and not the line shown, so the words of the control count
// never match.
void GearDialog::filterDevices()
{
    const QString typed = deviceFilter->text();
    for (int i = 0; i < devices->count(); ++i) {
        QListWidgetItem *item = devices->item(i);
        item->setHidden(!gearNameMatches(item->data(Qt::UserRole).toString(), typed));
    }
}

// Brings all tabs in line with the library, at opening and after each change. The devices come
// first, because showDevices() empties the channel lists and the loop after it selects their
// entries again.
void GearDialog::showLibrary()
{
    const GearLibrary &library = gear.library();
    QStringList lines;
    for (const GearDeviceEntry &d : library.devices())
        lines << QStringLiteral("%1 (%2 named control%3)").arg(d.id).arg(d.controlCount).arg(d.controlCount == 1 ? "" : "s");
    // A channel or own name changed: the lists stay as they are, and so do
    // a field being typed in and its completer.
    if (lines != shownDevices) {
        // Stored before the call, since showDevices() takes the text of its rows from here.
        shownDevices = lines;
        showDevices();
    }
    for (int c = 0; c < 16; ++c) {
        QComboBox *list = channelDevices[c];
        // findText() gives -1 for a channel whose device is not in the list; max() turns that into
        // 0, the "none" entry. This changes the display only, not the library.
        list->setCurrentIndex(std::max(0, list->findText(library.channelDevice(c + 1))));
    }
    const QTreeWidgetItem *current = ownNames->currentItem();
    // The position is remembered, not the item, because clear() deletes the items. After a removal
    // the next name moves under the cursor; if row 3 of 4 rows (counted from 0) was removed, 3 is
    // out of range and no row is current.
    const int kept = current ? ownNames->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(current)) : -1;
    ownNames->clear();
    // The rows keep the library's order. editOwnName() and removeOwnName() use a row's position as
    // index into ownNames(), so sorting the tree would make them act on the wrong name.
    for (const GearOwnName &n : library.ownNames())
        new QTreeWidgetItem(ownNames, {QString::number(n.channel), kindText(n.kind), QString::number(n.number), n.text});
    if (kept >= 0 && kept < ownNames->topLevelItemCount())
        ownNames->setCurrentItem(ownNames->topLevelItem(kept));
    // On the first fill no row becomes current and no signal comes, so the buttons are disabled
    // here.
    edit->setEnabled(ownNames->currentItem());
    remove->setEnabled(ownNames->currentItem());
}

// Rebuilds everything that lists devices. shownDevices must already match library.devices() entry
// by entry, as both are read with the same index. The channel lists are left without their proper
// selection, which showLibrary() restores.
void GearDialog::showDevices()
{
    const GearLibrary &library = gear.library();
    devices->clear();
    deviceNames->clear();
    QStringList choices{QStringLiteral("none")};
    for (size_t i = 0; i < library.devices().size(); ++i) {
        const QString &id = library.devices()[i].id;
        auto *item = new QListWidgetItem(shownDevices[int(i)], devices);
        // The list keeps the plain id in the user role, whereas the completers' model below keeps
        // the folded one there.
        item->setData(Qt::UserRole, id);
        auto *name = new QStandardItem(id);
        name->setData(foldedForSearch(id), Qt::UserRole);
        deviceNames->appendRow(name);
        choices << id;
    }
    // New rows start visible, so the filter already typed has to be applied again.
    filterDevices();
    for (QComboBox *list : channelDevices) {
        list->clear();
        list->addItems(choices);
    }
}

// Imports files and folders alike and replaces the report of the import before. An empty list, as
// from a drop without local files, leaves that report standing.
void GearDialog::importPaths(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    const GearImportReport r = gear.import(paths);
    QStringList lines = r.lines;
    // With 1 device added, 2 files skipped and none refused the last line reads "1 device added, 2
    // files skipped, 0 refused."
    lines << QStringLiteral("%1 device%2 added, %3 file%4 skipped, %5 refused.")
                 .arg(r.devicesAdded)
                 .arg(r.devicesAdded == 1 ? "" : "s")
                 .arg(r.skipped)
                 .arg(r.skipped == 1 ? "" : "s")
                 .arg(r.refused);
    report->setPlainText(lines.join(QLatin1Char('\n')));
    // Files can be dropped while another tab is open; the report is on the first one.
    tabs->setCurrentIndex(0);
}

void GearDialog::importFiles() { importPaths(dialogs::openCsvNames(this)); }

void GearDialog::importFolder()
{
    const QString folder = dialogs::openFolderName(this);
    if (!folder.isEmpty())
        importPaths({folder});
}

void GearDialog::addOwnName()
{
    // An empty text is ignored here, because setOwnName() with an empty text takes away the name a
    // number already has.
    if (const std::optional<GearOwnName> n = askOwnName(this, GearOwnName{}); n && !n->text.isEmpty())
        gear.setOwnName(n->channel, n->kind, n->number, n->text);
}

// Edits the current row, also when it is activated in the tree. Without a current item the row is
// -1 and nothing happens.
void GearDialog::editOwnName()
{
    const int row = ownNames->indexOfTopLevelItem(ownNames->currentItem());
    const std::vector<GearOwnName> &names = gear.library().ownNames();
    if (row < 0 || row >= int(names.size()))
        return;
    // A copy, because names refers to the library's own list, which setOwnName() changes while the
    // old channel, kind and number are still needed.
    const GearOwnName old = names[size_t(row)];
    const std::optional<GearOwnName> n = askOwnName(this, old);
    if (!n)
        return;
    // Moved to another number: the old number loses its name.
    if (n->channel != old.channel || n->kind != old.kind || n->number != old.number)
        gear.setOwnName(old.channel, old.kind, old.number, QString());
    // Moving a name from CC 10 to CC 11 first empties 10 and then names 11. If the number stayed
    // the same, this call alone replaces the text, and an emptied text removes the name.
    gear.setOwnName(n->channel, n->kind, n->number, n->text);
}

void GearDialog::removeOwnName()
{
    const int row = ownNames->indexOfTopLevelItem(ownNames->currentItem());
    const std::vector<GearOwnName> &names = gear.library().ownNames();
    if (row < 0 || row >= int(names.size()))
        return;
    // Copied for the same reason as in editOwnName(): the entry goes away during the call that is
    // given its fields.
    const GearOwnName old = names[size_t(row)];
    gear.setOwnName(old.channel, old.kind, old.number, QString());
}

void GearDialog::exportOwnNames()
{
    const QString path = dialogs::saveCsvName(this, QStringLiteral("own-names.csv"));
    if (path.isEmpty())
        return;
    QString why;
    if (!gear.exportOwnNames(path, &why))
        dialogs::error(this, QStringLiteral("The own names could not be written to %1: %2")
                                 .arg(QDir::toNativeSeparators(path), why));
}

void GearDialog::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag without local files is not accepted, so the cursor shows that it cannot be dropped
    // here.
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void GearDialog::dropEvent(QDropEvent *event)
{
    const QStringList paths = localFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    importPaths(paths);
}

} // namespace bq
