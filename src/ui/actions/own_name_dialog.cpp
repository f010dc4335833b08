/*
 * Shows a modal form for one GearOwnName, filled from a starting value, and reads the widgets back
 * into a new one. askOwnName() runs the dialog and calls name() only after OK, so a cancel yields
 * no value at all. Until then the widgets hold the only copy of the edits, and the starting value
 * is left unchanged.
 */
#include "actions/own_name_dialog.h"
#include "model/model.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace bq {

namespace {

QSpinBox *numberBox(int min, int max, int value, const char *name, const QString &accessible, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    // The range goes first because setValue() clamps to it: under the default maximum of 99, a
    // starting number of 120 would become 99.
    box->setRange(min, max);
    box->setValue(value);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(accessible);
    return box;
}

} // namespace

OwnNameDialog::OwnNameDialog(const GearOwnName &start, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialog_own_name"));
    setWindowTitle(titel());
    auto *form = new QFormLayout(this);
    channel = numberBox(1, 16, start.channel, "spinbox_own_channel", QStringLiteral("MIDI channel"), this);
    kind = new QComboBox(this);
    kind->setObjectName(QStringLiteral("combobox_own_kind"));
    kind->setAccessibleName(QStringLiteral("Message"));
    kind->addItems({QStringLiteral("CC"), QStringLiteral("PC")});
    // Index 0 is CC and 1 is PC, by the order of addItems() above; name() decodes the same
    // indexes, so a reordering must change both.
    kind->setCurrentIndex(start.kind == GearKind::PC ? 1 : 0);
    number = numberBox(0, 127, start.number, "spinbox_own_number", QStringLiteral("Number"), this);
    text = new QLineEdit(start.text, this);
    text->setObjectName(QStringLiteral("entry_own_name"));
    text->setAccessibleName(QStringLiteral("Own name"));
    text->setPlaceholderText(QStringLiteral("empty: no own name"));
    form->addRow(QStringLiteral("&Channel"), channel);
    form->addRow(QStringLiteral("&Message"), kind);
    form->addRow(QStringLiteral("N&umber"), number);
    form->addRow(QStringLiteral("&Name"), text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("button_own_name_ok"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    text->setFocus();
    text->selectAll();
}

GearOwnName OwnNameDialog::name() const
{
    GearOwnName n;
    n.channel = channel->value();
    n.kind = kind->currentIndex() == 1 ? GearKind::PC : GearKind::CC;
    n.number = number->value();
    // Text of only spaces becomes empty, which still comes back as a value and so differs from a
    // cancel.
    n.text = text->text().trimmed();
    return n;
}

std::optional<GearOwnName> askOwnName(QWidget *parent, const GearOwnName &start)
{
    OwnNameDialog dialog(start, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.name();
}

} // namespace bq
