/*
 * Builds the Exp. Input tab, where the input works either as a Pedrin with four actions or as an
 * expression pedal, and keeps it in step with the model. Pedrin action n is command 0 of entry
 * ias[MAX2 + n]; the pedal's numbers are fields of model.settings. The edit handlers write the
 * model and then call recordEdit, while a decode or restore comes back through showModel, which
 * refills the widgets. The gear name labels are derived text, worked out again from the numbers on
 * view when one of those fields, the document or the gear changes.
 */
#include "panels/exp_input_tab.h"
#include "widgets/bound_controls.h"
#include "widgets/command_row.h"
#include "document/document.h"
#include "document/gear_names.h"
#include "gear/command_gear_words.h"
#include "platform/platform.h"
#include "widgets/number_field.h"
#include "look/pictures.h"
#include "look/widget_colours.h"
#include "widgets/accessible_names.h"
#include "widgets/name_line.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace bq {

namespace {

constexpr int HIDDEN_X = CommandRow::HIDDEN_X;
constexpr QPoint kInnerPanelAt{10, 40};
constexpr int kPedrinNameChars = 4;
constexpr int kBorder = 2;

const char *const kPedrinCaptions[PEDRIN_ACTIONS] = {
    "Left Button - Normal Press",
    "Left Button - Long Press",
    "Right Button - Normal Press",
    "Right Button - Long Press",
};

struct LabelSpec {
    const char *text;
    QRect geometry;
};

const LabelSpec kPedalLabels[] = {
    {"Expr Pedal", {5, 30, 180, 30}},
    {"cc", {135, 5, 20, 25}},
    {"ch", {195, 5, 20, 25}},
    {"Expr 1 Auto On", {5, 60, 180, 30}},
    {"Min/Max CC value", {5, 120, 180, 30}},
    {"min", {135, 95, 25, 25}},
    {"max", {195, 95, 30, 25}},
};

// buildPedalFields finds four of these fields again by the names given here, so a name must be
// changed in both places; a mismatch would leave a null pointer.
const NumberPlace kPedalNumbers[] = {
    {"spinbox_exp1_cc", &Settings::var_exp1_cc, {135, 30, 55, 25}, 0, 127},
    {"spinbox_exp1_ch", &Settings::var_exp1_ch, {195, 30, 55, 25}, 1, 16},
    {"spinbox_auto1_cc", &Settings::var_auto1_cc, {140, 60, 50, 25}, 0, 127},
    {"spinbox_auto1_ch", &Settings::var_auto1_ch, {200, 60, 50, 25}, 1, 16},
    {"spinbox_exp1_min_cc", &Settings::var_exp1_min_cc, {135, 120, 55, 25}, 0, 127},
    {"spinbox_exp1_max_cc", &Settings::var_exp1_max_cc, {195, 120, 55, 25}, 0, 127},
};

constexpr QSize kCheckSize{19, 16};

// Free room for the gear's names: right of each Pedrin name field, and below
// the pedal's inner panel (it goes with that panel).
constexpr int kPedrinGearNameX = 112;
// The inner panel starts at y 40 and is 200 high, so it ends at 240 and this line starts 6 below
// it.
constexpr QRect kPedalGearName{10, 246, 260, 25};

RowNames pedrinRowNames(int n)
{
    const auto name = [n](const char *base) { return QStringLiteral("%1_pedrin_%2").arg(QLatin1String(base)).arg(n); };
    return {name("combobox_cmd"), name("label_cc"), name("spinbox_cc"), name("label_ch"), name("spinbox_ch"), {},
            QLatin1String(kPedrinCaptions[n])};
}

QLabel *textLabel(const QString &text, QWidget *parent, const QFont &font, const QString &background,
                  const Platform &p)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setColours(label, p.kleur_front, background);
    return label;
}

} // namespace

ExpInputTab::ExpInputTab(Document &document, const Platform &platform, const GearNames &gear,
                         QFrame *frame_tab_expinput)
    : QObject(frame_tab_expinput), document(document), model(document.model), platform(platform), gear(gear)
{
    buildPedrin(frame_tab_expinput);
    buildPedal(frame_tab_expinput);
    buildArrow(frame_tab_expinput);
    connect(&document, &Document::decoded, this, &ExpInputTab::showModel);
    connect(&document, &Document::restored, this, &ExpInputTab::showModel);
    connect(&gear, &GearNames::changed, this, &ExpInputTab::showGearNames);
    // The names depend on the settings too, so a change elsewhere in the document can alter them.
    connect(&document, &Document::changed, this, &ExpInputTab::showGearNames);
}

// The picture label is created first: siblings stack in order of creation, so the heading and the
// panel added later lie on top of it.
QFrame *ExpInputTab::titledFrame(QFrame *parent, const QString &name, QRect geometry, const QString &picture,
                                 const QString &title, const QString &titleName, QRect titleGeometry)
{
    const Platform &p = platform;
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setGeometry(geometry);
    // Unfilled: its picture covers it wholly (its yellow never showed).

    auto *background = new QLabel(frame);
    background->setGeometry(QRect(QPoint(0, 0), geometry.size()));
    showPicture(background, p, picture);
    setBackground(background, p.kleur_grijs);

    QLabel *heading = textLabel(title, frame, p.FONT_BIG, p.kleur_grijs, p);
    heading->setObjectName(titleName);
    heading->setGeometry(titleGeometry);
    return frame;
}

// Hands back two widgets: panel, which is moved to show or hide the whole, and the returned
// inside, which takes the controls. For a size of 350 by 400 the inside is 346 by 396 at (2, 2).
// It is created after the border, so it lies above it.
QWidget *ExpInputTab::innerPanel(QFrame *parent, const QString &name, QSize size, QFrame *&panel)
{
    panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setGeometry(QRect(kInnerPanelAt, size));
    // The black and the ridge on a frame of their own beneath the widgets,
    // so that only that frame goes through the style-sheet style and the
    // controls keep the toolkit's palette.
    auto *border = new QFrame(panel);
    border->setGeometry(QRect(QPoint(0, 0), size));
    border->setAttribute(Qt::WA_TransparentForMouseEvents);
    border->setStyleSheet(QStringLiteral("QFrame { background: %1; border: %2px ridge #777777; }")
                              .arg(platform.kleur_back)
                              .arg(kBorder));
    // The widgets stand inside the border, so a caption at y 0 does not hide it.
    auto *inside = new QWidget(panel);
    inside->setGeometry(kBorder, kBorder, size.width() - 2 * kBorder, size.height() - 2 * kBorder);
    return inside;
}

void ExpInputTab::buildPedrin(QFrame *frame_tab_expinput)
{
    QFrame *frame = titledFrame(frame_tab_expinput, QStringLiteral("frame_pedrin"), {50, 15, 370, 450},
                                QStringLiteral("rc370x450.png"), QStringLiteral("Pedrin"),
                                QStringLiteral("label_pedrin"), {platform.pedrinTitleX, 5, 130, 30});
    pedrinInside = innerPanel(frame, QStringLiteral("frame_pedrin_actions"), {350, 400}, pedrinPanel);
    for (int n = 0; n < PEDRIN_ACTIONS; ++n)
        buildPedrinRow(n);
}

// Each action takes a band 100 high: caption at its top, name field 30 below, command row 60
// below. For n = 3 the command row starts at 360, within the 396 that are free.
void ExpInputTab::buildPedrinRow(int n)
{
    const Platform &p = platform;
    const int top = 100 * n;
    QLabel *caption = textLabel(QLatin1String(kPedrinCaptions[n]), pedrinInside, p.FONT, p.kleur_back, p);
    caption->setGeometry(5, top, 180, 30);

    auto *entry = new QLineEdit(pedrinInside);
    entry->setObjectName(QStringLiteral("entry_name_pedrin_%1").arg(n));
    entry->setAccessibleName(QStringLiteral("%1, name").arg(QLatin1String(kPedrinCaptions[n])));
    entry->setGeometry(5, top + 30, 100, 25);
    entry->setFont(p.FONT);
    setEntryColours(entry, p.kleur_back, p.kleur_front);
    connect(entry, &QLineEdit::returnPressed, this, [this, n] { enter_name(n); });
    nameEntries[n] = entry;

    RowColumns columns;
    columns.command = 5;
    auto *row = new CommandRow(pedrinInside, top + 60, cmdspedrin, columns, false, p, pedrinRowNames(n));
    connect(row, &CommandRow::commandChosen, this, [this, n](const QString &text) { cmd_changed(n, text); });
    connect(row, &CommandRow::field1Stepped, this, [this, n](int value) { cch_changed(true, n, value); });
    connect(row, &CommandRow::field2Stepped, this, [this, n](int value) { cch_changed(false, n, value); });
    connect(row, &CommandRow::menuRequested, this, [this, n](const QPoint &at) { emit commandMenuRequested(n, at); });
    rows[n] = row;
    // valueChanged fires for typing, arrows and setValue alike, so the gear's name follows the
    // number on view whatever changed it.
    for (NumberField *field : {row->field1, row->field2})
        connect(field, &QSpinBox::valueChanged, this, [this, n] { showPedrinGearName(n); });

    QLabel *name = textLabel(QString(), pedrinInside, p.FONT, p.kleur_back, p);
    name->setObjectName(QStringLiteral("label_gear_name_pedrin_%1").arg(n));
    // The text comes from the gear library, so a name with angle brackets must not be read as rich
    // text.
    name->setTextFormat(Qt::PlainText);
    name->setGeometry(kPedrinGearNameX, top + 30, pedrinInside->width() - kPedrinGearNameX - 4, 25);
    name->setAccessibleName(QStringLiteral("%1 name").arg(QLatin1String(kPedrinCaptions[n])));
    pedrinGearNames[n] = name;
}

void ExpInputTab::buildPedal(QFrame *frame_tab_expinput)
{
    QFrame *frame = titledFrame(frame_tab_expinput, QStringLiteral("frame_act_as_exp_pedal"), {520, 15, 280, 450},
                                QStringLiteral("rc280x450.png"), QStringLiteral("Act as Expr. Pedal"),
                                QStringLiteral("label_act_as_exp_pedal"), {platform.pedalTitleX, 5, 220, 30});
    pedalInside = innerPanel(frame, QStringLiteral("frame_act_as_exp"), {260, 200}, frame_act_as_exp);
    buildPedalLabels();
    buildPedalFields();
    pedalGearName = textLabel(QString(), frame, platform.FONT, platform.kleur_grijs, platform);
    pedalGearName->setObjectName(QStringLiteral("label_gear_name_exp1"));
    pedalGearName->setTextFormat(Qt::PlainText);
    pedalGearName->setGeometry(kPedalGearName);
    pedalGearName->setAccessibleName(QStringLiteral("Expr Pedal cc name"));
}

void ExpInputTab::buildPedalLabels()
{
    const Platform &p = platform;
    for (const LabelSpec &l : kPedalLabels)
        textLabel(QLatin1String(l.text), pedalInside, p.FONT, p.kleur_back, p)->setGeometry(l.geometry);

    QLabel *resend = textLabel(QStringLiteral("Resend current value on\nScene or Pogram Change"), pedalInside,
                               p.FONT, p.kleur_back, p);
    resend->setObjectName(QStringLiteral("label_act_as_exp_exp1_resend"));
    resend->move(p.resendLabelX, 150);
    // The text has two lines and its size depends on the platform's font, so the label is fitted
    // to it instead of given a fixed size.
    resend->adjustSize();
}

void ExpInputTab::buildPedalFields()
{
    Settings &s = model.settings;
    for (const NumberPlace &place : kPedalNumbers)
        numbers.push_back(new BoundNumber(place, s, pedalInside));
    spinbox_auto1_cc = pedalInside->findChild<NumberField *>(QStringLiteral("spinbox_auto1_cc"));
    spinbox_auto1_ch = pedalInside->findChild<NumberField *>(QStringLiteral("spinbox_auto1_ch"));
    spinbox_exp1_cc = pedalInside->findChild<NumberField *>(QStringLiteral("spinbox_exp1_cc"));
    spinbox_exp1_ch = pedalInside->findChild<NumberField *>(QStringLiteral("spinbox_exp1_ch"));
    for (NumberField *field : {spinbox_exp1_cc, spinbox_exp1_ch})
        connect(field, &QSpinBox::valueChanged, this, &ExpInputTab::showPedalGearName);

    checkbutton_exp1_auto = new BoundCheck(s.var_exp1_auto_onoff, pedalInside);
    checkbutton_exp1_auto->setObjectName(QStringLiteral("checkbutton_exp1_auto"));
    checkbutton_exp1_auto->setGeometry(QRect(QPoint(110, 65), kCheckSize));
    connect(checkbutton_exp1_auto, &QCheckBox::clicked, this, [this] { checkbutton_autoexp(1); });

    checkbutton_exp1_resend = new BoundCheck(s.var_exp1_resend, pedalInside);
    checkbutton_exp1_resend->setObjectName(QStringLiteral("checkbutton_exp1_resend"));
    checkbutton_exp1_resend->setGeometry(QRect(QPoint(195, 160), kCheckSize));

    for (BoundNumber *number : numbers)
        connect(number, &BoundNumber::userChanged, this, &ExpInputTab::recordEdit);
    // The auto-on box records through its handler, after it also cleared the cc.
    connect(checkbutton_exp1_resend, &BoundCheck::userChanged, this, &ExpInputTab::recordEdit);
}

void ExpInputTab::recordEdit() { document.recordStep(tr("Edit Exp. Input")); }

void ExpInputTab::buildArrow(QFrame *frame_tab_expinput)
{
    const Platform &p = platform;
    auto *arrow = new QPushButton(frame_tab_expinput);
    arrow->setObjectName(QStringLiteral("button_pijl"));
    arrow->setAccessibleName(QStringLiteral("Pedrin or expression pedal"));
    arrow->setAccessibleDescription(QStringLiteral("Switches the input between the Pedrin actions and the expression pedal"));
    arrow->setGeometry(445, 180, 50, 30);
    arrow->setIcon(QIcon(bq::picture(p, QStringLiteral("pijl.png"))));
    arrow->setIconSize({50, 30});
    arrow->setFlat(true);
    arrow->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %1; }").arg(p.kleur_grijs));
    connect(arrow, &QPushButton::clicked, this, &ExpInputTab::press_exppijl);
}

// Cuts the name to kPedrinNameChars and puts the cut text back, so field and model agree: BOOST is
// kept as BOOS.
void ExpInputTab::enter_name(int n)
{
    const QString name = nameEntries[n]->text().left(kPedrinNameChars);
    nameEntries[n]->setText(name);
    model.ias[MAX2 + n].name = name;
    recordEdit();
}

void ExpInputTab::cmd_changed(int n, const QString &text)
{
    // Looked up in the first-slot menu, which holds every Pedrin text with the same code.
    const std::optional<int> code = getNumber(cmds1np, text);
    // A text that the menu does not hold changes nothing and records no step.
    if (!code)
        return;
    model.ias[MAX2 + n].cmd[0].type = *code;
    rows[n]->applyPresentation(presentation(*code, true));
    recordEdit();
}

// The conditional picks the member to assign to, so one handler serves both fields: is_cc true
// writes cc, false writes ch.
void ExpInputTab::cch_changed(bool is_cc, int n, int value)
{
    Cmd &cmd = model.ias[MAX2 + n].cmd[0];
    (is_cc ? cmd.cc : cmd.ch) = value;
    recordEdit();
}

// Tests the setting, not the box, so the bound check box must have stored the click before this
// runs. Switching off clears the cc in both the model and the field and takes the two fields out
// of view; switching on only brings them back. The channel is kept either way.
void ExpInputTab::checkbutton_autoexp(int)
{
    Settings &s = model.settings;
    if (s.var_exp1_auto_onoff == 0) {
        // The controller knows auto-on as off only by a cc of 0.
        s.var_auto1_cc = 0;
        spinbox_auto1_cc->setValue(0);
        showAutoFields(false);
    } else {
        showAutoFields(true);
    }
    recordEdit();
}

// The x values 140 and 200 repeat those of the auto fields in kPedalNumbers and must change with
// them.
void ExpInputTab::showAutoFields(bool shown)
{
    placeInView(spinbox_auto1_cc, shown, 140, HIDDEN_X);
    placeInView(spinbox_auto1_ch, shown, 200, HIDDEN_X);
}

// Brings one of the two inner panels to their shared place and puts the other at HIDDEN_X. It also
// stores the choice in the model, where press_exppijl reads it to flip the view.
void ExpInputTab::showInnerPanels(bool pedal)
{
    model.pijl_exp = pedal;
    placeInView(frame_act_as_exp, pedal, kInnerPanelAt.x(), HIDDEN_X);
    placeInView(pedrinPanel, !pedal, kInnerPanelAt.x(), HIDDEN_X);
    // This label stands on the outer frame, so moving the panel does not take it along.
    placeInView(pedalGearName, pedal, kPedalGearName.x(), HIDDEN_X);
}

void ExpInputTab::press_exppijl()
{
    showInnerPanels(!model.pijl_exp);
    // Only what the list shows: the stored type and its presentation stay.
    rows[0]->commandList->setCurrentIndex(0);
}

void ExpInputTab::showPedrinRow(int n)
{
    const IA &ia = model.ias[MAX2 + n];
    const Cmd &cmd = ia.cmd[0];
    nameEntries[n]->setText(ia.name);
    rows[n]->showCommand(cmd.type);
    rows[n]->setValues(cmd.cc, cmd.ch);
    rows[n]->applyPresentation(presentation(cmd.type, true));
    // Comes last because the name is read from the fields set above. It is asked for explicitly,
    // since valueChanged stays silent when the new number equals the old one, although the type
    // may have changed.
    showPedrinGearName(n);
}

// The stored command with the numbers the row shows put over it, so the name can follow a field
// before the model does.
Cmd ExpInputTab::pedrinCommand(int n) const
{
    Cmd cmd = model.ias[MAX2 + n].cmd[0];
    cmd.cc = rows[n]->value1();
    cmd.ch = rows[n]->value2();
    return cmd;
}

// Puts the given numbers into the row and stores them as one step. Without a value the second
// field stays as it is; the type is not touched.
void ExpInputTab::takeNumbers(int n, int number, std::optional<int> value)
{
    Cmd &cmd = model.ias[MAX2 + n].cmd[0];
    rows[n]->field1->setValue(number);
    if (value)
        rows[n]->field2->setValue(*value);
    // Read back from the row instead of storing the arguments, so the model gets what the fields
    // accepted: a spin box pulls a number outside its range to the nearest bound.
    cmd.cc = rows[n]->value1();
    cmd.ch = rows[n]->value2();
    recordEdit();
}

void ExpInputTab::showPedrinGearName(int n)
{
    QLabel *label = pedrinGearNames[n];
    // While a row is being built its fields are connected before its label exists, so a change of
    // value could arrive here too early.
    if (!label || !rows[n])
        return;
    const GearWords named = commandGearWords(pedrinCommand(n), model.settings, gear.library(), true);
    showNameLine(label, {QString(), named.control, named.value});
}

void ExpInputTab::showPedalGearName()
{
    if (!pedalGearName)
        return;
    // Works on a copy, so that the numbers on view can be named without writing them to the model.
    Settings shownNumbers = model.settings;
    shownNumbers.var_exp1_cc = spinbox_exp1_cc->value();
    shownNumbers.var_exp1_ch = spinbox_exp1_ch->value();
    const GearWords named = expressionPedalGearWords(shownNumbers, gear.library());
    // For a cc of 11 the line starts with "cc 11" and the separator, then the gear's words.
    showNameLine(pedalGearName,
                 {QStringLiteral("cc %1%2").arg(shownNumbers.var_exp1_cc).arg(kGearSeparator), named.control, named.value});
}

void ExpInputTab::showGearNames()
{
    for (int n = 0; n < PEDRIN_ACTIONS; ++n)
        showPedrinGearName(n);
    showPedalGearName();
}

void ExpInputTab::showModel()
{
    for (int n = 0; n < PEDRIN_ACTIONS; ++n)
        showPedrinRow(n);
    for (BoundNumber *number : numbers)
        number->showValue();
    checkbutton_exp1_auto->showValue();
    checkbutton_exp1_resend->showValue();
    // A stored auto cc of 0 means auto-on is off, as checkbutton_autoexp leaves it, so the two
    // fields then stay out of view.
    showAutoFields(model.settings.var_auto1_cc != 0);
    // The first action's type decides the view: TYPE_NONE there means the input is a pedal,
    // another type brings up the Pedrin panel. A view chosen with the arrow alone is therefore
    // replaced at the next decode or restore.
    showInnerPanels(model.ias[MAX2].cmd[0].type == TYPE_NONE);
}

} // namespace bq
