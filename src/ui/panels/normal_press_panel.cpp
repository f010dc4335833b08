/*
 * Edits one entry of the model's `ias`, the one at `model.knop`: its name, colour, steps flag,
 * group and command rows. Choices in lists, boxes and buttons are written to the model and
 * recorded at once, while typed text and numbers wait behind the `typed` flag until commit()
 * collects them. When another button is pressed, the old entry is committed before the selection
 * moves and the fields are filled from the new one. Beside this, a short line per row gives the
 * gear's words for its command, worked out from the numbers in the fields even before they are
 * stored.
 */
#include "panels/normal_press_panel.h"
#include "look/group_radio_style.h"
#include "widgets/command_row.h"
#include "document/document.h"
#include "document/gear_names.h"
#include "gear/command_gear_words.h"
#include "widgets/name_line.h"
#include "document/selection.h"
#include "platform/platform.h"
#include "model/catalogue.h"
#include "widgets/number_field.h"
#include "look/pictures.h"
#include "look/widget_colours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace bq {

namespace {

// Longest name kept, in characters; the rest is cut off, so "CHORUS" is stored as "CHOR".
constexpr int NAME_LENGTH = 4;

// Gives "label_nr_0" for the first row: object names count from 0, the visible row numbers from 1.
QString indexed(const char *base, int i) { return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(i); }

// The parent owns the label. Numbered labels are made with an empty name and get their object name
// from the caller afterwards.
QLabel *textLabel(QWidget *parent, const char *name, const QString &text, const QFont &font, const Platform &pf,
                  const QRect &geometry)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(font);
    setColours(l, pf.kleur_front, pf.kleur_back);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setGeometry(geometry);
    return l;
}

// Row 0 starts at 220 and row 5 at 380, so the last row number, 30 high, ends at 410, above the
// group row at 425.
int rowY(int r) { return 220 + 32 * r; }

// The gear's names of the six rows stand in the free corner right of the
// colour swatch, above the rows, one short line per row; nothing of the
// layout moves for them.
constexpr QRect kGearNamesArea{190, 134, 148, 84};
// Six lines of 14 fill the area's 84: the last starts at 134 + 70 = 204 and ends at 218, just
// above the first command row at 220.
constexpr int kGearNameLine = 14;

// The panel's face at a size that fits six lines into the corner on every
// platform (the macOS column's 14-point face would not).
QFont namesFont(QFont font)
{
    // The font came by value, so the platform's own font keeps its size.
    font.setPixelSize(12);
    return font;
}

} // namespace

NormalPressPanel::NormalPressPanel(Document &document, Selection &selection, const Platform &platform,
                                   const GearNames &gear, QFrame *frame_tab_buttons)
    : QFrame(frame_tab_buttons), document(document), model(document.model), selection(selection), platform(platform),
      gear(gear)
{
    setObjectName(QStringLiteral("frame_normal_press"));
    setGeometry(platform.normalPressX, 10, 345, 490);
    setFrameStyle(QFrame::NoFrame);
    // Unfilled: the window's black area shows through.
    buildHeader();
    // Follows buildHeader(), whose picture spans the rows and would cover widgets made before it.
    buildRows();
    buildGroupRow();
    buildGearNames();
    connect(&gear, &GearNames::changed, this, &NormalPressPanel::showGearNames);
    // The Primary External Device's channel names some commands.
    connect(&document, &Document::changed, this, &NormalPressPanel::showGearNames);
    connect(&selection, &Selection::pressed, this, &NormalPressPanel::press_button);
    connect(&document, &Document::commitRequested, this, &NormalPressPanel::commitTyped);
    // A decode selects the first button, a restore selects the current one again. `this->` is
    // needed because the constructor's parameter of the same name hides the member.
    connect(&document, &Document::decoded, this, [this] { this->selection.select(0); });
    connect(&document, &Document::restored, this, [this] { this->selection.select(this->selection.button()); });
}

void NormalPressPanel::buildHeader()
{
    const Platform &pf = platform;

    auto *background = new QLabel(this);
    background->setObjectName(QStringLiteral("label_background_np"));
    background->setGeometry(0, 20, 345, 440);
    showPicture(background, pf, QStringLiteral("rc345x440.png"));

    textLabel(this, "label_name_normal_press", QStringLiteral("Normal Press"), pf.FONT_BIG, pf, {100, 25, 150, 30});
    label_ia_np = textLabel(this, "label_ia_np", QStringLiteral("IA"), pf.FONT_BIG, pf, {150, 50, 60, 30});
    textLabel(this, "label_name_np", QStringLiteral("name"), pf.FONT, pf, {23, 80, 150, 30});

    entry_name_np = new QLineEdit(this);
    entry_name_np->setObjectName(QStringLiteral("entry_name_np"));
    entry_name_np->setFont(pf.FONT);
    setEntryColours(entry_name_np, pf.kleur_back, pf.kleur_front);
    entry_name_np->setGeometry(25, 110, 100, 30);
    entry_name_np->setAccessibleName(QStringLiteral("name"));
    // Enter stores the name at once, while typing alone just sets `typed`. setText() does not emit
    // textEdited, so show() can fill the field without marking it as typed.
    connect(entry_name_np, &QLineEdit::returnPressed, this, &NormalPressPanel::enter_name);
    connect(entry_name_np, &QLineEdit::textEdited, this, [this] { typed = true; });

    textLabel(this, "label_steps_np", QStringLiteral("steps"), pf.FONT, pf, {285, 80, 50, 30});
    checkbutton_steps_np = new QCheckBox(this);
    checkbutton_steps_np->setObjectName(QStringLiteral("checkbutton_steps_np"));
    checkbutton_steps_np->setGeometry(290, 115, 19, 16);
    checkbutton_steps_np->setAccessibleName(QStringLiteral("steps"));
    // setChecked() does not emit clicked, so showing another entry records no step. The argument 2
    // is ignored by the handler.
    connect(checkbutton_steps_np, &QCheckBox::clicked, this, [this] { checkbutton_changed(2); });

    QLabel *colourCaption = textLabel(this, "label_kleur_np", QStringLiteral("color on"), pf.FONT, pf, {23, 140, 100, 30});
    combobox_kleur_np = new QComboBox(this);
    colourCaption->setBuddy(combobox_kleur_np);
    combobox_kleur_np->setObjectName(QStringLiteral("combobox_kleur_np"));
    for (const char *name : kleuren)
        combobox_kleur_np->addItem(QLatin1String(name));
    combobox_kleur_np->setGeometry(25, 165, 100, 28);
    combobox_kleur_np->setAccessibleName(QStringLiteral("color on"));
    // activated reports a choice by the user; setCurrentIndex() in show() does not emit it.
    connect(combobox_kleur_np, &QComboBox::activated, this, &NormalPressPanel::kleur_changed);

    label_kleurkleur_np = new QLabel(this);
    label_kleurkleur_np->setObjectName(QStringLiteral("label_kleurkleur_np"));
    label_kleurkleur_np->setGeometry(145, 165, 40, 25);
    // A starting colour, replaced when show() fills the panel.
    showColour(0);

    textLabel(this, "label_cmd_np", QStringLiteral("command"), pf.FONT, pf, {23, 195, 150, 25});
}

void NormalPressPanel::buildRows()
{
    const Platform &pf = platform;
    for (int r = 0; r < SLOTS; ++r) {
        auto *number = textLabel(this, "", QString::number(r + 1), pf.FONT_BIG, pf, {5, rowY(r), 20, 30});
        number->setObjectName(indexed("label_nr", r));
        auto *row = new CommandRow(this, rowY(r), cmds_text(r), RowColumns{}, true, pf, RowNames::indexed(r));
        // `r` is captured by value, because the loop variable is gone by the time a signal
        // arrives.
        connect(row, &CommandRow::commandChosen, this, [this, r] { cmd_changed(r); });
        connect(row, &CommandRow::field1Stepped, this, [this, r] { cch_changed(true, r); });
        connect(row, &CommandRow::field2Stepped, this, [this, r] { cch_changed(false, r); });
        connect(row, &CommandRow::colourChosen, this, [this, r](int index) { special_changed(r, index); });
        for (NumberField *field : {row->field1, row->field2}) {
            // Typed numbers wait for commit(), whereas stepped ones are stored at once through
            // cch_changed().
            connect(field, &NumberField::edited, this, [this] { typed = true; });
            // Typed or set, the name follows the numbers at once.
            connect(field, &QSpinBox::valueChanged, this, [this, r] { showGearName(r); });
        }
        connect(row, &CommandRow::menuRequested, this,
                [this, r](const QPoint &at) { emit commandMenuRequested(r, at); });
        rows[r] = row;
        // On Linux a list is heard by its value and by the label that names
        // it: the row's number, spoken as the row.
        number->setAccessibleName(QStringLiteral("Command %1").arg(r + 1));
        number->setBuddy(row->commandList);
    }
}

void NormalPressPanel::buildGroupRow()
{
    const Platform &pf = platform;
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame_groep_group_np"));
    frame->setGeometry(20, 425, 300, 20);
    // Black over the panel picture; what stands on it brings its own colours.
    setBackground(frame, pf.kleur_back);
    // The radio buttons are black, their indicators white with a dark dot
    // when selected, so they stay visible on the black row.
    const int gx = pf.groupGx, gy = pf.groupGy;
    textLabel(frame, "label_group_np", QStringLiteral("group:"), pf.FONT, pf, {3, gy, 50, 20});

    struct Choice {
        int radioX;
        int labelX;
        int labelWidth;
        const char *text;
    };
    static const Choice choices[] = {
        {65, 90, 35, "None"}, {135, 160, 15, "1"}, {175, 200, 15, "2"}, {215, 240, 15, "3"}, {255, 280, 15, "4"},
    };
    // `v` is the group number itself, with 0 for none: it picks the button, ends its object name
    // and is the value stored.
    for (int v = 0; v < 5; ++v) {
        const Choice &c = choices[v];
        auto *radio = new QRadioButton(frame);
        radio->setObjectName(indexed("radiobutton_group_np", v));
        radio->setAccessibleName(v == 0 ? QStringLiteral("No group") : QStringLiteral("Group %1").arg(v));
        radio->setGeometry(c.radioX, 0, 20, 20); // vertical centre at 10
        styleGroupRadio(radio, pf.kleur_back, pf.kleur_geel);
        connect(radio, &QRadioButton::clicked, this, [this, v] { group_changed(v); });
        radiobutton_group_np[v] = radio;
        // The platform's `gx` shifts the captions to the left, while the radio buttons keep their
        // places.
        textLabel(frame, "", QLatin1String(c.text), pf.FONT, pf, {c.labelX - gx, gy, c.labelWidth, 20})
            ->setObjectName(indexed("label_group_np", v));
    }
    // Radio buttons with the same parent exclude one another, so checking one unchecks the rest.
    // This is the state until show() sets the entry's group.
    radiobutton_group_np[0]->setChecked(true);
}

void NormalPressPanel::buildGearNames()
{
    const QFont font = namesFont(platform.FONT);
    for (int r = 0; r < SLOTS; ++r) {
        auto *label = new QLabel(this);
        label->setObjectName(indexed("label_gear_name", r));
        label->setFont(font);
        setColours(label, platform.kleur_front, platform.kleur_back);
        // Keeps a name that contains markup characters from being read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(kGearNamesArea.x(), kGearNamesArea.y() + kGearNameLine * r, kGearNamesArea.width(),
                           kGearNameLine);
        label->setAccessibleName(tr("Command %1 name").arg(r + 1));
        gearNames[r] = label;
    }
}

void NormalPressPanel::showGearName(int row)
{
    // The field signals are connected in buildRows(), before buildGearNames() makes the labels, so
    // a label may still be missing here.
    if (!rows[row] || !gearNames[row])
        return;
    const GearWords named = commandGearWords(rowCommand(row), model.settings, gear.library());
    const QString words = named.toString();
    showNameLine(gearNames[row], {QStringLiteral("%1  ").arg(row + 1), named.control, named.value});
    for (QWidget *w : {static_cast<QWidget *>(rows[row]->field1), static_cast<QWidget *>(rows[row]->commandList)})
        w->setToolTip(words);
}

void NormalPressPanel::showGearNames()
{
    for (int r = 0; r < SLOTS; ++r)
        showGearName(r);
}

Cmd NormalPressPanel::rowCommand(int row) const
{
    // Takes the type from the model and the numbers from the fields, so typing not yet stored
    // counts. The model itself is left as it is.
    return commitSlot(shown().cmd[row], rows[row]->value1(), rows[row]->value2());
}

// Without `value` the second field keeps its number.
void NormalPressPanel::takeNumbers(int row, int number, std::optional<int> value)
{
    rows[row]->field1->setValue(number);
    if (value)
        rows[row]->field2->setValue(*value);
    // Stores the name and the other rows as well, so pending typing becomes part of the same step.
    commit();
    recordEdit();
    showGearName(row);
}

// Looked up anew at each call, so the result follows `model.knop`, which must be a valid index. A
// reference taken before the selection moves still means the old entry.
IA &NormalPressPanel::shown() { return model.ias[model.knop]; }
const IA &NormalPressPanel::shown() const { return model.ias[model.knop]; }

void NormalPressPanel::press_button(int x)
{
    // commit() and recordEdit() work on `model.knop`, so both must come before setButton();
    // afterwards the old button's fields would be written into the new entry. With the flag set,
    // the fields are not stored and the model's values stand.
    if (!model.blocksavecurrentsettings) {
        commit();
        recordEdit();
    }
    selection.setButton(x);
    show(x);
}

void NormalPressPanel::commitTyped()
{
    // Without this test a commit request would record a step even though nothing had been typed.
    if (!typed)
        return;
    commit();
    recordEdit();
}

void NormalPressPanel::recordEdit()
{
    // knop counts from 0 and the text from 1: knop 0 reads "Edit IA 1".
    document.recordStep(tr("Edit IA %1").arg(model.knop + 1));
}

// Copies the name and the rows' numbers from the fields into the current entry. Colour, steps,
// group and command types are left out because their handlers have stored them already. It records
// no step; the callers do that.
void NormalPressPanel::commit()
{
    typed = false;
    IA &ia = shown();
    ia.name = entry_name_np->text().left(NAME_LENGTH);
    document.showEntry(model.knop);
    // Hidden fields count too; colour slots come back as they were.
    for (int r = 0; r < SLOTS; ++r)
        ia.cmd[r] = commitSlot(ia.cmd[r], rows[r]->value1(), rows[r]->value2());
}

// Fills the panel from entry `x`. setButton(x) must have come first, because the colour lists and
// the gear names are read through shown() and not through `x`.
void NormalPressPanel::show(int x)
{
    typed = false;
    const IA &ia = model.ias[x];
    entry_name_np->setText(ia.name);
    label_ia_np->setText(QStringLiteral("IA %1").arg(x + 1));
    // The panel's title says which button is selected; the change reaches a
    // screen reader as a change of the title's name.
    const QString spokenName = ia.name.simplified();
    label_ia_np->setAccessibleName(spokenName.isEmpty() ? QStringLiteral("IA %1 selected").arg(x + 1)
                                                        : QStringLiteral("IA %1, %2 selected").arg(x + 1).arg(spokenName));
    showColour(ia.color);
    combobox_kleur_np->setCurrentIndex(ia.color);
    checkbutton_steps_np->setChecked(ia.steps);
    // The group indexes the array of five buttons directly, so it must lie between 0 and 4.
    radiobutton_group_np[ia.group]->setChecked(true);
    for (int r = 0; r < SLOTS; ++r) {
        const Cmd &slot = ia.cmd[r];
        rows[r]->showCommand(slot.type);
        rows[r]->setValues(slot.cc, slot.ch);
        // Comes after the type and the numbers are set, and decides from the type how the row
        // presents them.
        adjust_layout_ccch(slot.type, r);
    }
    // Done once more at the end, since number changes during the loop may have renamed a row
    // before both its numbers were in place.
    showGearNames();
}

void NormalPressPanel::adjust_layout_ccch(int code, int row)
{
    const Presentation p = presentation(code, false);
    rows[row]->applyPresentation(p);
    // A colour command keeps its colour index in `cc`, so the list is set from there and not from
    // a number field.
    if (p.showColourList)
        rows[row]->selectColour(shown().cmd[row].cc);
}

void NormalPressPanel::showColour(int colourIndex)
{
    setBackground(label_kleurkleur_np, platform.swatch(colourIndex));
}

// Stores the name and refreshes the entry's display without recording a step, which is left to the
// caller.
void NormalPressPanel::showName(const QString &name)
{
    shown().name = name;
    document.showEntry(model.knop);
}

void NormalPressPanel::enter_name()
{
    const QString name = entry_name_np->text().left(NAME_LENGTH);
    // Writes the shortened name back, so the field shows what is stored.
    entry_name_np->setText(name);
    showName(name);
    recordEdit();
}

// Updates the swatch, the model and the entry's display before the step is recorded, so the step
// includes the new colour.
void NormalPressPanel::kleur_changed(int colourIndex)
{
    showColour(colourIndex);
    shown().color = colourIndex;
    document.showEntry(model.knop);
    recordEdit();
}

void NormalPressPanel::checkbutton_changed(int)
{
    // Reads the state from the box itself, which has already switched when clicked arrives.
    shown().steps = checkbutton_steps_np->isChecked();
    recordEdit();
}

void NormalPressPanel::group_changed(int grp)
{
    shown().group = grp;
    recordEdit();
}

void NormalPressPanel::cmd_changed(int nr)
{
    // The row number goes into the lookup because the command texts are requested per row. A text
    // without a code leaves the slot unchanged and records nothing.
    const std::optional<int> code = getNumber(cmds_text(nr), rows[nr]->commandList->currentText());
    if (!code)
        return;
    // Replaces the type alone; the slot's stored numbers stay and are presented according to the
    // new type.
    shown().cmd[nr].type = *code;
    adjust_layout_ccch(*code, nr);
    recordEdit();
    showGearName(nr);
}

void NormalPressPanel::cch_changed(bool is_cc, int nr)
{
    // Stores just the number that was stepped: `is_cc` picks the first field and `cc`, otherwise
    // the second field and `ch`. The row's name needs no call here, as valueChanged renews it.
    Cmd &slot = shown().cmd[nr];
    (is_cc ? slot.cc : slot.ch) = (is_cc ? rows[nr]->value1() : rows[nr]->value2());
    recordEdit();
}

void NormalPressPanel::special_changed(int nr, int colourIndex)
{
    Cmd &slot = shown().cmd[nr];
    // In a slot of another type `cc` is an ordinary number, which a colour index must not
    // overwrite.
    if (isColourCode(slot.type))
        slot.cc = colourIndex;
    recordEdit();
}

} // namespace bq
