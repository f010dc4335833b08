/*
 * Shows how the editor's settings differ from another set and lets the user tick the buttons to
 * take over. compareWithTavik drives it: it settles pending input, reads the controller, compares,
 * and opens the dialog only if something differs. The dialog changes no settings itself; it
 * reports the ticked button numbers, and the caller applies them to the document as one edit.
 */
#include "actions/compare_dialog.h"
#include "widgets/window_shortcut.h"
#include "actions/tavik_reader.h"
#include "widgets/dialogs.h"
#include "document/document.h"

#include <QWidget>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace bq {

namespace {

QLabel *wrappedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Shows the text as it is; with automatic detection, settings that look like markup would be
    // rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// The wording comes in from outside, so the same dialog can serve a comparison with another
// source.
CompareDialog::Other CompareDialog::tavik()
{
    return {QStringLiteral("Tavik holds other settings than the editor. Each line reads: "
                           "in the editor → on Tavik.\nTick the buttons to take from Tavik."),
            QStringLiteral("Take from Tavik"), QStringLiteral("button_take_from_tavik")};
}

CompareDialog::CompareDialog(const SettingsComparison &comparison, QWidget *parent, const Other &other)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dialog_compare"));
    setWindowTitle(titel());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(wrappedLabel(other.intro, this));

    auto *scroll = new QScrollArea(this);
    scroll->setAccessibleName(QStringLiteral("Differences"));
    scroll->setWidgetResizable(true);
    auto *list = new QWidget(scroll);
    // This installs the layout on `list`. addButton reaches it through list->layout(), so it has
    // to exist before the first row is added.
    auto *rows = new QVBoxLayout(list);
    for (const ButtonDifference &d : comparison.buttons)
        addButton(list, d);
    // These differences belong to no button that can be ticked, so they are listed as text without
    // a check box.
    if (!comparison.others.isEmpty()) {
        rows->addWidget(wrappedLabel(QStringLiteral("Also different (not taken here):"), list));
        auto *others = wrappedLabel(comparison.others.join(QLatin1Char('\n')), list);
        others->setObjectName(QStringLiteral("label_other_differences"));
        others->setContentsMargins(24, 0, 0, 0);
        rows->addWidget(others);
    }
    // Takes up the spare height, so a few rows stay together at the top.
    rows->addStretch();
    scroll->setWidget(list);
    layout->addWidget(scroll);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    take = buttons->addButton(other.take, QDialogButtonBox::AcceptRole);
    take->setObjectName(other.takeObjectName);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // No box is ticked yet, so this starts the take button disabled. It must come after `take` is
    // set, since followTicks uses that pointer.
    followTicks();
    resize(620, 460);
}

void CompareDialog::addButton(QWidget *list, const ButtonDifference &difference)
{
    auto *box = new QCheckBox(difference.place, list);
    // The button number makes the object name distinct for each row, as with the label below:
    // button 3 gets check_take_3.
    box->setObjectName(QStringLiteral("check_take_%1").arg(difference.button));
    connect(box, &QCheckBox::toggled, this, &CompareDialog::followTicks);
    auto *changes = wrappedLabel(difference.changes.join(QLatin1Char('\n')), list);
    changes->setObjectName(QStringLiteral("label_changes_%1").arg(difference.button));
    changes->setContentsMargins(24, 0, 0, 6);
    list->layout()->addWidget(box);
    list->layout()->addWidget(changes);
    // Keeps the number beside its box, so ticked() can return button numbers, in the order the
    // comparison listed them.
    boxes.emplace_back(difference.button, box);
}

void CompareDialog::followTicks() { take->setEnabled(!ticked().empty()); }

std::vector<int> CompareDialog::ticked() const
{
    std::vector<int> buttons;
    for (const auto &[button, box] : boxes)
        if (box->isChecked())
            buttons.push_back(button);
    return buttons;
}

// The shortcut's handler holds references to document and device and the bare `gear` pointer, so
// all of these must outlive the shortcut.
void addCompareAction(Document &document, TavikReader &device, QWidget &window, const GearLibrary *gear)
{
    QShortcut *shortcut = onWindowKey(window, {Qt::CTRL | Qt::Key_D}, &window, [&document, &device, &window, gear] {
        compareWithTavik(document, device, window, gear);
    });
    shortcut->setObjectName(QStringLiteral("shortcut_compare"));
}

void compareWithTavik(Document &document, TavikReader &device, QWidget &window, const GearLibrary *gear)
{
    // What is typed but not yet taken is part of what the editor holds.
    document.commitPending();
    HexImage image;
    Model tavik;
    // Without a copy from the controller there is nothing to compare, and the document keeps its
    // settings.
    if (!device.readTavikCopy(image, tavik))
        return;
    const SettingsComparison comparison = compareSettings(document.model, tavik, gear);
    if (comparison.same()) {
        dialogs::information(&window, QStringLiteral("Tavik holds the same settings as the editor."));
        return;
    }
    CompareDialog dialog(comparison, &window);
    // Closing the dialog takes nothing, whatever was ticked. Accepting needs at least one tick,
    // because the take button is disabled without one.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::vector<int> buttons = dialog.ticked();
    // Only the ticked buttons are taken from `tavik`; the differences listed as not taken stay as
    // the editor has them. The function refers to local variables, so it must have run before this
    // method returns.
    document.edit(QStringLiteral("Take from Tavik"), [&](Model &m) { takeButtons(m, tavik, buttons); });
    document.showRestored();
}

} // namespace bq
