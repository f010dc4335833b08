/*
 * Shows the images kept before each write and hands one on to the editor or back to the device.
 * HistoryActions owns the history, lets it watch the transfers that DeviceActions announces, and
 * opens the dialog from a key or a menu entry. The dialog changes nothing itself: showHistory()
 * reads the choice and the path once it has closed. Both follow-up methods then look the path up
 * afresh through soundEntry(), so an entry that has gone or is damaged ends in an error box before
 * the document or the device is touched.
 */
#include "actions/history_actions.h"
#include "look/contrast.h"
#include "actions/device_actions.h"
#include "actions/load_messages.h"
#include "actions/unsaved_guard.h"
#include "document/document.h"
#include "mapping/settings_map.h"
#include "widgets/dialogs.h"
#include "widgets/window_shortcut.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace bq {

namespace {

// The shortcut and the menu text both come from this one constant, so they cannot disagree.
const QKeySequence historyKey(Qt::CTRL | Qt::Key_H);

} // namespace

HistoryDialog::HistoryDialog(const std::vector<HistoryEntry> &list_, QWidget *parent) : QDialog(parent), entries(list_)
{
    setObjectName(QStringLiteral("dialog_history"));
    setWindowTitle(titel());
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(entries.empty()
                                 ? QStringLiteral("Nothing kept yet. Before each write to Tavik, what it held is kept here.")
                                 : QStringLiteral("What Tavik held before each write, newest first, and what replaced it."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    list = new QTreeWidget(this);
    list->setObjectName(QStringLiteral("tree_history"));
    list->setAccessibleName(QStringLiteral("Tavik history"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QStringLiteral("Read from Tavik"), QStringLiteral("Replaced by")});
    // Rows are added in the order of entries, and chosen() maps a row number straight back to that
    // vector. Sorting the tree by itself would make it return the wrong entry.
    for (const HistoryEntry &e : entries) {
        auto *item = new QTreeWidgetItem(list, {e.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), e.summary()});
        item->setToolTip(1, QDir::toNativeSeparators(e.path) + QLatin1Char('\n') + e.changes.join(QLatin1Char('\n')));
        if (e.damaged)
            item->setForeground(1, dimmedText());
    }
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(list, &QTreeWidget::currentItemChanged, this, &HistoryDialog::followSelection);
    layout->addWidget(list);

    // A plain row rather than a button box: the box handed Tab back and forth
    // between its two action buttons and never on to Close.
    auto *buttons = new QHBoxLayout;
    open = new QPushButton(QStringLiteral("Open in editor"), this);
    open->setObjectName(QStringLiteral("button_open_in_editor"));
    putBack = new QPushButton(QStringLiteral("Put back on Tavik"), this);
    putBack->setObjectName(QStringLiteral("button_put_back"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("button_close_history"));
    connect(open, &QPushButton::clicked, this, [this] { choose(Open); });
    connect(putBack, &QPushButton::clicked, this, [this] { choose(PutBack); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(open);
    buttons->addWidget(putBack);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // This fires followSelection() through the connection above, which uses both buttons, so they
    // must exist by now.
    if (!entries.empty())
        list->setCurrentItem(list->topLevelItem(0));
    // With no entries there is no change of current item to react to; this call is what disables
    // both buttons then.
    followSelection();
    resize(720, 420);
}

const HistoryEntry *HistoryDialog::chosen() const
{
    // With no current item the index is -1 and the result is null. Otherwise the pointer leads
    // into the dialog's own copy of the entries and is good as long as the dialog lives.
    const int row = list->indexOfTopLevelItem(list->currentItem());
    return row >= 0 && row < int(entries.size()) ? &entries[row] : nullptr;
}

void HistoryDialog::followSelection()
{
    const HistoryEntry *e = chosen();
    // A damaged entry is only listed.
    open->setEnabled(e && !e->damaged);
    putBack->setEnabled(e && !e->damaged);
}

void HistoryDialog::choose(Choice choice)
{
    // Set before accept(), which ends exec(). Close and Escape go through reject() and leave the
    // choice at Nothing.
    m_choice = choice;
    accept();
}

HistoryActions::HistoryActions(Document &document, UnsavedGuard &guard, DeviceActions &device, QWidget &window,
                               const QString &folder)
    : QObject(&window), document(document), guard(guard), device(device), window(window), m_history(folder)
{
    QShortcut *shortcut = onWindowKey(window, {historyKey}, this, [this] { showHistory(); });
    shortcut->setObjectName(QStringLiteral("shortcut_history"));
    connect(&device, &DeviceActions::deviceChosen, this, [this](DeviceTransfer &d) { m_history.watch(d); });
    connect(&m_history, &ControllerHistory::cannotKeep, this,
            [this](const QString &why) { dialogs::error(&this->window, why); });
}

void HistoryActions::addToMenuOf(QWidget &panel)
{
    // The part after the tab is shown in the menu's shortcut column. It is text only: the key
    // itself belongs to the window's shortcut, and giving it to the action as well would make it
    // ambiguous.
    auto *action = new QAction(QStringLiteral("Tavik history…\t%1").arg(historyKey.toString(QKeySequence::NativeText)),
                               &panel);
    action->setObjectName(QStringLiteral("action_tavik_history"));
    connect(action, &QAction::triggered, this, &HistoryActions::showHistory);
    panel.setContextMenuPolicy(Qt::ActionsContextMenu);
    panel.addAction(action);
}

void HistoryActions::showHistory()
{
    HistoryDialog dialog(m_history.entries(), &window);
    if (dialog.exec() != QDialog::Accepted || !dialog.chosen())
        return;
    // The path rather than the row goes on, because soundEntry() searches the history as it stands
    // then, not as the dialog listed it.
    const QString path = dialog.chosen()->path;
    if (dialog.choice() == HistoryDialog::Open)
        openInEditor(path);
    else if (dialog.choice() == HistoryDialog::PutBack)
        putBack(path);
}

std::optional<HistoryEntry> HistoryActions::soundEntry(const QString &path)
{
    for (const HistoryEntry &e : m_history.entries())
        if (e.path == path) {
            if (!e.damaged)
                return e;
            dialogs::error(&window, QStringLiteral("This entry of Tavik's history is damaged (%1) and is not used:\n%2")
                                        .arg(e.damage, QDir::toNativeSeparators(path)));
            return std::nullopt;
        }
    dialogs::error(&window, QStringLiteral("This entry is no longer in Tavik's history:\n%1").arg(QDir::toNativeSeparators(path)));
    return std::nullopt;
}

void HistoryActions::openInEditor(const QString &path)
{
    // The entry is checked first, so nobody is asked about unsaved changes for an entry that
    // cannot be opened.
    if (!soundEntry(path) || !guard.keepOrDiscardChanges())
        return;
    // The file is read into local copies, so a failed decode leaves the open document as it was.
    HexImage image;
    Model model = document.model;
    const DecodeResult read = loadImageFile(path, image, model);
    showMessages(&window, read);
    if (!read.decoded)
        return;
    // Unsaved changes, not a file: a save asks where it goes.
    document.image = std::move(image);
    document.model = std::move(model);
    document.recordStep(tr("Open from Tavik's history"));
    document.showRestored();
}

void HistoryActions::putBack(const QString &path)
{
    if (!soundEntry(path))
        return;
    // The source is the bare file name while device.putBack() runs, for example a.hex for
    // /kept/a.hex, and "editor" again as soon as it returns.
    m_history.setSource(QFileInfo(path).fileName());
    device.putBack(path);
    m_history.setSource(QStringLiteral("editor"));
}

} // namespace bq
