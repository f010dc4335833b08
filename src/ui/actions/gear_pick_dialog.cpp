/*
 * Lets the user choose a CC or PC number, and for some commands a value, from the names known on
 * one channel. fill() builds the tree once: groups at the top, numbers below them, values below
 * their control. Numbers and values are stored as item data, and picked() reads them from the
 * current row, so the shown text is never parsed. filter() hides rows and makes the first match
 * current, which is what Return in the search field then takes. The free function pickByName()
 * runs the dialog and returns the choice or nothing.
 */
#include "actions/gear_pick_dialog.h"
#include "model/model.h"
#include "widgets/dialogs.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>

namespace bq {

namespace {

// Group headings carry neither role, number rows the first, value rows both. picked() tells the
// three apart by which roles are set.
constexpr int kNumberRole = Qt::UserRole;
constexpr int kValueRole = Qt::UserRole + 1;

QString prefix(GearKind kind) { return kind == GearKind::PC ? QStringLiteral("pc") : QStringLiteral("cc"); }

// "value 2", or "value 64-127" for a stretch that does one thing (picked as its first value).
QString valueNumbers(const GearValueLabel &v)
{
    return v.from == v.to ? QStringLiteral("value %1").arg(v.from) : QStringLiteral("value %1-%2").arg(v.from).arg(v.to);
}

QTreeWidgetItem *controlItem(QTreeWidgetItem *parent, GearKind kind, int number, const QString &name)
{
    auto *item = new QTreeWidgetItem(parent, {QStringLiteral("%1 %2").arg(prefix(kind)).arg(number), name});
    item->setData(0, kNumberRole, number);
    return item;
}

} // namespace

GearPickDialog::GearPickDialog(const GearLibrary &library, int channel, GearKind kind, bool withValues,
                               QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dialog_pick_by_name"));
    // Null when the channel has no device; then only own names can be listed, and the line at the
    // top says so.
    const GearDevice *device = library.deviceOnChannel(channel);
    setWindowTitle(QStringLiteral("Pick by name - %1").arg(titel()));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(device ? QStringLiteral("Channel %1: %2").arg(channel).arg(device->id())
                                    : QStringLiteral("Channel %1: own names").arg(channel),
                             this);
    layout->addWidget(intro);
    search = new QLineEdit(this);
    search->setObjectName(QStringLiteral("entry_pick_search"));
    search->setAccessibleName(QStringLiteral("Search"));
    search->setPlaceholderText(QStringLiteral("Search"));
    search->setClearButtonEnabled(true);
    layout->addWidget(search);
    list = new QTreeWidget(this);
    list->setObjectName(QStringLiteral("tree_pick_by_name"));
    list->setAccessibleName(QStringLiteral("Controls"));
    list->setHeaderLabels({QStringLiteral("Number"), QStringLiteral("Name")});
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("button_pick_ok"));
    ok->setText(QStringLiteral("Pick"));
    // Asked again here although the button follows the current row: filter() can hide that row
    // without making another current, and then the button's state does not change.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (picked())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(search, &QLineEdit::textChanged, this, &GearPickDialog::filter);
    // Activating a group heading picks nothing, so the dialog stays open.
    connect(list, &QTreeWidget::itemActivated, this, [this] {
        if (picked())
            accept();
    });
    connect(list, &QTreeWidget::currentItemChanged, this, [this, ok] { ok->setEnabled(picked().has_value()); });
    fill(library, channel, kind, withValues);
    // Nothing is current after filling. The button comes on once a number or value becomes
    // current.
    ok->setEnabled(false);
    // Return in the search field takes the first control it found.
    connect(search, &QLineEdit::returnPressed, this, [this] {
        if (picked())
            accept();
    });
    resize(460, 520);
}

// Fills the tree with own names first, then with the device's programs or controls. A group is
// made only when its first entry turns up, because isEmpty() counts groups and an empty heading
// would pass for content.
void GearPickDialog::fill(const GearLibrary &library, int channel, GearKind kind, bool withValues)
{
    QTreeWidgetItem *own = nullptr;
    for (const GearOwnName &n : library.ownNames()) {
        if (n.channel != channel || n.kind != kind)
            continue;
        if (!own)
            own = new QTreeWidgetItem(list, {QStringLiteral("Own names")});
        controlItem(own, kind, n.number, n.text);
    }
    const GearDevice *device = library.deviceOnChannel(channel);
    // A range of programs becomes one row per number: 5 to 7 gives pc 5, pc 6 and pc 7 with the
    // same label. Numbers above 127 are left out, so 120 to 200 ends at pc 127.
    if (device && kind == GearKind::PC && !device->programs.empty()) {
        auto *programs = new QTreeWidgetItem(list, {QStringLiteral("Programs")});
        for (const GearValueLabel &p : device->programs)
            for (int number = p.from; number <= p.to && number <= 127; ++number)
                controlItem(programs, kind, number, p.label);
    }
    std::map<QString, QTreeWidgetItem *> sections;
    if (device && kind == GearKind::CC) {
        for (const GearControl &c : device->controls) {
            // A control with a negative cc has no CC number to pick.
            if (c.cc < 0)
                continue;
            const QString section = c.section.isEmpty() ? QStringLiteral("Controls") : c.section;
            // operator[] adds a null entry for a new section, and assigning through the reference
            // stores its group in the map. The groups appear in the order the device first uses
            // them, not in the map's sorted order.
            QTreeWidgetItem *&group = sections[section];
            if (!group)
                group = new QTreeWidgetItem(list, {section});
            QTreeWidgetItem *item = controlItem(group, kind, c.cc, c.name);
            if (!c.description.isEmpty())
                item->setToolTip(1, c.description);
            if (!withValues)
                continue;
            for (const GearValueLabel &v : c.values) {
                // A continuous range names no single value to set.
                if (v.continuous)
                    continue;
                auto *value = new QTreeWidgetItem(item, {valueNumbers(v), v.label});
                // The value row repeats its control's number, so one pick sets both: "value
                // 64-127" under cc 20 gives number 20 and value 64.
                value->setData(0, kNumberRole, c.cc);
                value->setData(0, kValueRole, v.from);
            }
        }
    }
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setExpanded(true);
}

bool GearPickDialog::isEmpty() const { return list->topLevelItemCount() == 0; }

void GearPickDialog::filter(const QString &text)
{
    const QString needle = text.trimmed();
    // Looks in both columns, so "20" finds "cc 20" as well as a name with 20 in it. An empty
    // search matches every row.
    const auto matches = [&](const QTreeWidgetItem *item) {
        return needle.isEmpty() || item->text(0).contains(needle, Qt::CaseInsensitive)
               || item->text(1).contains(needle, Qt::CaseInsensitive);
    };
    // The first control or value that matches by itself becomes current.
    QTreeWidgetItem *first = nullptr;
    // Called for a control before its values, so the control wins if both match. Groups are not
    // offered: a search that matches only a heading shows its controls but leaves the current row
    // as it was.
    const auto offer = [&](QTreeWidgetItem *item) {
        if (!first && matches(item))
            first = item;
    };
    for (int g = 0; g < list->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = list->topLevelItem(g);
        const bool groupMatches = !needle.isEmpty() && group->text(0).contains(needle, Qt::CaseInsensitive);
        bool any = false;
        for (int c = 0; c < group->childCount(); ++c) {
            QTreeWidgetItem *control = group->child(c);
            offer(control);
            bool valueMatches = false;
            for (int v = 0; v < control->childCount(); ++v) {
                QTreeWidgetItem *value = control->child(v);
                offer(value);
                // The empty search is excluded, as it would count every value as a match and
                // expand all the controls that have values.
                valueMatches = valueMatches || (!needle.isEmpty() && matches(value));
            }
            const bool shown = groupMatches || matches(control) || valueMatches;
            control->setHidden(!shown);
            // Values follow their control, so a match on one value also keeps its neighbours in
            // view.
            for (int v = 0; v < control->childCount(); ++v)
                control->child(v)->setHidden(!shown);
            control->setExpanded(valueMatches);
            any = any || shown;
        }
        group->setHidden(!any);
    }
    if (first)
        list->setCurrentItem(first);
}

// Gives the current row's number, with a value only for a value row. No current row, a row hidden
// by the filter and a group heading all give nullopt.
std::optional<GearPick> GearPickDialog::picked() const
{
    const QTreeWidgetItem *item = list->currentItem();
    if (!item || item->isHidden() || !item->data(0, kNumberRole).isValid())
        return std::nullopt;
    GearPick pick;
    pick.number = item->data(0, kNumberRole).toInt();
    if (item->data(0, kValueRole).isValid())
        pick.value = item->data(0, kValueRole).toInt();
    return pick;
}

std::optional<GearPick> pickByName(QWidget *parent, const GearLibrary &library, int channel, GearKind kind,
                                   bool withValues)
{
    GearPickDialog dialog(library, channel, kind, withValues, parent);
    if (dialog.isEmpty()) {
        dialogs::information(parent, QStringLiteral("Nothing on channel %1 has a name: choose its device in Gear… "
                                                    "(Ctrl+G), or give a number a name of your own.")
                                         .arg(channel));
        return std::nullopt;
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog has closed but still exists, and isHidden() on an item tells of the filter and
    // not of the window, so the current row can still be read.
    return dialog.picked();
}

} // namespace bq
