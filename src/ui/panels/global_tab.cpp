/*
 * Builds the controls for the global options from constant tables and keeps them in step with the
 * settings record of the document's model. The group frames are made first, since the labels,
 * check boxes, radio buttons and number fields become children of a frame found by its group
 * index. The controls are bound to fields of the settings, and a change by the user is followed by
 * a recorded step in the document. In the other direction, the document's decoded and restored
 * signals make the controls show their values again.
 */
#include "panels/global_tab.h"
#include "widgets/bound_controls.h"
#include "document/document.h"
#include "platform/platform.h"
#include "widgets/number_field.h"
#include "look/pictures.h"
#include "look/widget_colours.h"

#include <QFrame>
#include <QLabel>

namespace bq {

namespace {

// The values index both kGroups and the `groups` vector, so their order must match the rows of
// kGroups: EXPR_CALIBRATION is 2 and means the third row.
enum Group { MISC, EXTERNAL_DEVICE, EXPR_CALIBRATION };

struct GroupSpec {
    const char *name;
    const char *heading;
    QPoint frame; // before the platform's left offset
    QSize size;
    const char *picture;
    // In the tab's coordinates like `frame`, and shifted by the same offset. The rows put it 30
    // pixels above the frame's top, which is the height of a heading.
    QPoint headingAt;
    int headingWidth;
};

const GroupSpec kGroups[] = {
    {"frame_misc", "Misc.", {100, 100}, {280, 260}, "rc280x260.png", {105, 70}, 100},
    {"frame_external_device", "Primary External Device", {470, 100}, {280, 130}, "rc280x130.png", {475, 70}, 250},
    {"frame_expr_calibration", "Expr. Calibration", {470, 280}, {280, 80}, "rc280x80.png", {475, 250}, 220},
};

struct LabelSpec {
    Group group;
    const char *text;
    // Relative to the group's frame, which already carries the platform's offset.
    QRect geometry;
    bool hint; // "(0=off)" in the italic font
};

const LabelSpec kLabels[] = {
    {MISC, "Preset Offset (-1)", {10, 10, 120, 30}, false},
    {MISC, "Reset Steps", {10, 40, 120, 30}, false},
    {MISC, "CC +/- start value", {10, 75, 120, 30}, false},
    {MISC, "Long Press", {10, 115, 120, 30}, false},
    {MISC, "Reset LCD", {10, 150, 120, 30}, false},
    {MISC, "(0=off)", {195, 150, 50, 30}, true},
    {MISC, "Start Page", {10, 185, 120, 30}, false},
    {MISC, "Looper Page", {10, 220, 120, 30}, false},
    {MISC, "(0=off)", {195, 220, 50, 30}, true},
    {EXTERNAL_DEVICE, "Midi Channel", {10, 10, 120, 30}, false},
    {EXTERNAL_DEVICE, "Start Preset", {10, 50, 120, 30}, false},
    {EXTERNAL_DEVICE, "Scenes CC#", {10, 90, 120, 30}, false},
    {EXPR_CALIBRATION, "min", {140, 5, 50, 30}, false},
    {EXPR_CALIBRATION, "max", {210, 5, 50, 30}, false},
    {EXPR_CALIBRATION, "Expr. Calib.", {10, 35, 120, 30}, false},
};

struct CheckSpec {
    const char *name;
    // A pointer to member, so the table can be constant and is applied to the document's settings
    // when the box is made.
    int Settings::*field;
    QPoint at;
};

const CheckSpec kChecks[] = {
    {"checkbutton_global_preset_offset", &Settings::var_global_preset_offset, {140, 15}},
    {"checkbutton_global_reset_steps", &Settings::var_global_reset_steps, {140, 45}},
};

struct GroupNumber {
    Group group;
    // Holds the position inside the group's frame and the range: the start page runs from 1 to 6,
    // the looper page from 0 to 6 because 0 switches it off.
    NumberPlace place;
};

const GroupNumber kNumbers[] = {
    {MISC, {"spinbox_global_cc_start_value", &Settings::var_global_cc_start_value, {140, 80, 60, 25}, 0, 127}},
    {MISC, {"spinbox_global_reset_lcd", &Settings::var_global_reset_lcd, {140, 155, 50, 25}, 0, 10}},
    {MISC, {"spinbox_global_start_page", &Settings::var_global_start_page, {140, 190, 50, 25}, 1, 6}},
    {MISC, {"spinbox_global_looper_page", &Settings::var_global_looper_page, {140, 225, 50, 25}, 0, 6}},
    {EXTERNAL_DEVICE, {"spinbox_global_midi_channel", &Settings::var_global_midi_channel, {140, 10, 55, 25}, 1, 16}},
    {EXTERNAL_DEVICE, {"spinbox_global_start_preset", &Settings::var_global_start_preset, {140, 50, 55, 25}, 0, 127}},
    {EXTERNAL_DEVICE, {"spinbox_global_scenes_cc", &Settings::var_global_scenes_cc, {140, 90, 55, 25}, 0, 127}},
    {EXPR_CALIBRATION, {"spinbox_global_exp1_min", &Settings::var_global_exp1_min, {140, 35, 55, 25}, 0, 255}},
    {EXPR_CALIBRATION, {"spinbox_global_exp1_max", &Settings::var_global_exp1_max, {210, 35, 55, 25}, 0, 255}},
};

struct RadioSpec {
    const char *text;
    // What var_global_long_press holds while this button is the selected one.
    int value;
    int x;
};

// Left edge at x, vertical middle at 130, 60 x 25.
const RadioSpec kLongPress[] = {{"short", 0, 140}, {"long", 1, 210}};
// The middle of the "Long Press" caption, which starts at y 115 and is 30 high, both within the
// Misc. frame.
constexpr int kRadioMiddle = 130;
constexpr QSize kRadioSize{60, 25};
constexpr QSize kCheckSize{19, 16};

} // namespace

GlobalTab::GlobalTab(Document &document, const Platform &platform, QFrame *frame_tab_global)
    : QObject(frame_tab_global), document(document), platform(platform)
{
    // Must run before the other build steps: they take their parent from `groups`, which is empty
    // until then.
    buildGroups(frame_tab_global);
    buildLabels();
    buildChecks();
    buildRadios();
    buildNumberFields();
    // Needs the finished vectors, as it connects the controls it finds there; one added later
    // would record no step.
    recordEdits();
    connect(&document, &Document::decoded, this, &GlobalTab::showModel);
    connect(&document, &Document::restored, this, &GlobalTab::showModel);
}

void GlobalTab::buildGroups(QFrame *frame_tab_global)
{
    const Platform &p = platform;
    for (const GroupSpec &g : kGroups) {
        auto *frame = new QFrame(frame_tab_global);
        frame->setObjectName(QLatin1String(g.name));
        frame->setGeometry(QRect(g.frame + QPoint(p.linkerkant, 0), g.size));
        // Unfilled: its picture covers it wholly.
        auto *picture = new QLabel(frame);
        // Made before the group's labels and controls, so it lies beneath them: Qt stacks later
        // siblings on top.
        picture->setGeometry(QRect(QPoint(0, 0), g.size));
        showPicture(picture, p, QLatin1String(g.picture));
        setBackground(picture, p.kleur_grijs);
        // Pushed in table order, which is what makes groups[MISC] and the other lookups right.
        groups.push_back(frame);

        // The heading stands above the frame, on the tab's black.
        auto *heading = new QLabel(QLatin1String(g.heading), frame_tab_global);
        heading->setGeometry(QRect(g.headingAt + QPoint(p.linkerkant, 0), QSize(g.headingWidth, 30)));
        heading->setFont(p.FONT_BIG);
        heading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setColours(heading, p.kleur_front, p.kleur_back);
    }
}

void GlobalTab::buildLabels()
{
    const Platform &p = platform;
    for (const LabelSpec &l : kLabels) {
        auto *label = new QLabel(QLatin1String(l.text), groups[l.group]);
        label->setGeometry(l.geometry);
        label->setFont(l.hint ? p.FONT_KNOP_ITALIC : p.FONT);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setColours(label, p.kleur_front, p.kleur_grijs);
    }
}

void GlobalTab::buildChecks()
{
    for (const CheckSpec &c : kChecks) {
        // Both boxes stand in Misc., so CheckSpec has no group of its own.
        auto *check = new BoundCheck(document.model.settings.*c.field, groups[MISC]);
        check->setObjectName(QLatin1String(c.name));
        check->setGeometry(QRect(c.at, kCheckSize));
        checks.push_back(check);
    }
}

void GlobalTab::buildRadios()
{
    for (const RadioSpec &r : kLongPress) {
        auto *radio = new BoundRadio(document.model.settings.var_global_long_press, r.value, QLatin1String(r.text),
                                     groups[MISC]);
        radio->setObjectName(QStringLiteral("radiobutton_global_long_press_%1").arg(r.value));
        // Turns the middle into a top edge: 130 - 25 / 2 is 130 - 12 = 118 in whole numbers.
        radio->setGeometry(QRect(QPoint(r.x, kRadioMiddle - kRadioSize.height() / 2), kRadioSize));
        // Kept so that the buttons can be connected to one another once both exist.
        radios.push_back(radio);
    }
    // A click selects one; the other then shows that it no longer holds.
    for (BoundRadio *clicked : radios)
        for (BoundRadio *other : radios)
            connect(clicked, &QRadioButton::clicked, other, &BoundRadio::showValue);
}

void GlobalTab::buildNumberFields()
{
    for (const GroupNumber &n : kNumbers) {
        auto *field = new BoundNumber(n.place, document.model.settings, groups[n.group]);
        field->setFont(platform.FONT);
        numbers.push_back(field);
    }
}

void GlobalTab::recordEdits()
{
    // One handler serves the three kinds of control, so the step has the same text whichever
    // option was changed.
    const auto record = [this] { document.recordStep(tr("Edit global options")); };
    for (BoundCheck *check : checks)
        connect(check, &BoundCheck::userChanged, this, record);
    for (BoundRadio *radio : radios)
        connect(radio, &BoundRadio::userChanged, this, record);
    for (BoundNumber *number : numbers)
        connect(number, &BoundNumber::userChanged, this, record);
}

// The controls read their own bound fields, so nothing is passed on here. A new kind of control
// needs a loop here as well as in recordEdits().
void GlobalTab::showModel()
{
    for (BoundCheck *check : checks)
        check->showValue();
    for (BoundRadio *radio : radios)
        radio->showValue();
    for (BoundNumber *number : numbers)
        number->showValue();
}

} // namespace bq
