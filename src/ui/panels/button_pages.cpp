/*
 * Shows the 36 button entries as six tabs of six footswitches and turns clicks, drags, names and
 * colours into changes of the model and the selection. Entry k sits on page k / 6 at position k %
 * 6, which ties the widget arrays to model.ias. Only page 0 is filled at construction, and
 * showEntry skips entries whose page is still unfilled. Changes of the document come back through
 * its signals to showEntry or showModel. A page edit or a drop writes the model first and records
 * its step afterwards.
 */
#include "panels/button_pages.h"
#include "widgets/drag.h"
#include "document/document.h"
#include "document/selection.h"
#include "document/gear_names.h"
#include "formats/settings_words.h"
#include "model/page_edits.h"
#include "look/pictures.h"
#include "look/widget_colours.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QToolTip>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace bq {

namespace {

// Where a position's labels go; the button's own corner is in button_position, so moving a
// footswitch means changing both tables.
struct Place {
    QPoint nameLabel;
    QPoint lcd;
    int lcdWidth;
};

// Positions 0 to 2 are the lower row of the device, 3 to 5 the upper row.
const std::array<Place, 6> places = {{
    {{45, 270}, {110, 220}, 90},
    {{220, 270}, {200, 220}, 90},
    {{385, 270}, {290, 220}, 70},
    {{45, 90}, {110, 185}, 90},
    {{215, 90}, {200, 185}, 90},
    {{385, 90}, {290, 185}, 70},
}};

constexpr int BUTTON_SIZE = 42;

QString indexed(const char *base, int i) { return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(i); }

QLabel *label(QWidget *parent, const QString &text, const QFont &font, const QRect &geometry)
{
    auto *l = new QLabel(text, parent);
    l->setFont(font);
    l->setGeometry(geometry);
    return l;
}

// A flat border of width 2 in the background colour: a margin of 2 around
// the text.
void paintName(QLabel *name, const Platform &pf, const QString &text)
{
    setColours(name, text, pf.kleur_back);
    name->setContentsMargins(2, 2, 2, 2);
}

// Right and bottom are added up by hand because QRect::right() is x + width - 1. A button at x 45
// ends at 87, so one starting at 87 fails x2 > x3.
bool overlaps(const QRect &a, const QRect &b)
{
    // Exclusive right and bottom edges: buttons that only touch do not overlap.
    const int x1 = a.x(), y1 = a.y(), x2 = a.x() + a.width(), y2 = a.y() + a.height();
    const int x3 = b.x(), y3 = b.y(), x4 = b.x() + b.width(), y4 = b.y() + b.height();
    return x1 < x4 && x2 > x3 && y1 < y4 && y2 > y3;
}

} // namespace

const std::array<QPoint, 6> ButtonPages::button_position = {
    {{45, 310}, {220, 310}, {385, 310}, {45, 125}, {215, 125}, {385, 125}}};

ButtonPages::ButtonPages(Document &document, Selection &selection, const Platform &platform, const GearNames &gear,
                         QFrame *frame_tab_buttons)
    : QTabWidget(frame_tab_buttons), document(document), model(document.model), selection(selection),
      platform(platform), gear(gear)
{
    setObjectName(QStringLiteral("page_notebook"));
    setAccessibleName(QStringLiteral("Pages"));
    setGeometry(platform.pageNotebook);
    styleNotebook(this, platform);
    // All six page tabs stay in view.
    setUsesScrollButtons(false);
    for (int p = 0; p < PAGES; ++p) {
        auto *page = new QWidget;
        page->setObjectName(indexed("page", p));
        // Unfilled: the window's black area shows through.
        addTab(page, QStringLiteral("Page %1      ").arg(p + 1));
        // The padding is for the eye only.
        tabBar()->setAccessibleTabName(p, QStringLiteral("Page %1").arg(p + 1));
    }
    fillPage(0);
    // Connected after the tabs exist, so the currentChanged of the first addTab does not reach the
    // selection. This connection and the next form a loop that ends by itself, because QTabWidget
    // emits currentChanged only when the index really changes.
    connect(this, &QTabWidget::currentChanged, &selection, &Selection::setPage);
    connect(&selection, &Selection::pageChanged, this, &QTabWidget::setCurrentIndex);
    connect(&document, &Document::entryChanged, this, &ButtonPages::showEntry);
    connect(&document, &Document::decoded, this, &ButtonPages::showModel);
    connect(&document, &Document::restored, this, &ButtonPages::showModel);
}

QString ButtonPages::toolTipOf(int k) const
{
    const ButtonWords words = buttonWords(model, k, &gear.library());
    QStringList lines{words.heading};
    lines << words.commands;
    return lines.join(QLatin1Char('\n'));
}

// Sees the events of the footswitches, each of which installs this object as its filter. A tooltip
// request over a footswitch is answered here and returns true, which stops the button from
// handling it too; anything else goes on to QTabWidget.
bool ButtonPages::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QTabWidget::eventFilter(watched, event);
    for (int k = 0; k < int(button_knop.size()); ++k)
        if (button_knop[k] == watched) {
            const auto *help = static_cast<QHelpEvent *>(event);
            QToolTip::showText(help->globalPos(), toolTipOf(k), button_knop[k]);
            return true;
        }
    return QTabWidget::eventFilter(watched, event);
}

void ButtonPages::fillRemainingPages()
{
    for (int p = 0; p < PAGES; ++p) {
        if (!isFilled(p))
            fillPage(p);
    }
}

// Must run once per page: a second run would put new widgets over the old ones and replace the
// pointers to them.
void ButtonPages::fillPage(int p)
{
    const Platform &pf = platform;
    QWidget *page = widget(p);

    QLabel *caption = label(page, QStringLiteral("page name"), pf.FONT_KNOP_NR, {0, 15, 80, 20});
    caption->setObjectName(indexed("label_page_name", p));
    setColours(caption, pf.kleur_front, pf.kleur_back);

    auto *entry = new QLineEdit(page);
    entry->setObjectName(indexed("entry_page_name", p));
    entry->setFont(pf.FONT);
    setEntryColours(entry, pf.kleur_back, pf.kleur_front);
    entry->setGeometry(80, 10, 100, 30);
    entry->setAccessibleName(QStringLiteral("Page %1 name").arg(p + 1));
    // textEdited fires for typing only, not for setText, so showPage can fill the field without
    // writing back to the model.
    connect(entry, &QLineEdit::textEdited, this, [this, p](const QString &text) { model.pages[p].name = text; });
    connect(entry, &QLineEdit::returnPressed, this, [this, p] { enter_name_page(p); });
    // A name typed without Return is one step once the field is left.
    connect(entry, &QLineEdit::editingFinished, this, [this, p] { recordPageEdit(p); });
    // From here isFilled(p) is true although the page's buttons do not exist yet, so nothing may
    // call showEntry for this page before the loop below has built them.
    entry_page_name[p] = entry;

    caption = label(page, QStringLiteral("color off"), pf.FONT_KNOP_NR, {240, 15, 80, 20});
    caption->setObjectName(indexed("label_page_color_off", p));
    caption->setAccessibleName(QStringLiteral("Page %1 color off").arg(p + 1));
    setColours(caption, pf.kleur_front, pf.kleur_back);

    // Read-only, so the page colour is always one of the eight.
    auto *list = new QComboBox(page);
    list->setObjectName(indexed("combobox_page_kleur", p));
    // The row number is stored as the page's colour number, so the rows must keep the order of
    // kleuren.
    for (const char *name : kleuren)
        list->addItem(QLatin1String(name));
    list->setGeometry(310, 10, 100, 28);
    list->setAccessibleName(QStringLiteral("Page %1 color off").arg(p + 1));
    // activated comes only from a user's choice; setCurrentIndex in showPage does not emit it, so
    // showing the model records no step.
    connect(list, &QComboBox::activated, this, [this, p] { kleur_changed(p); });
    combobox_page_kleur[p] = list;
    caption->setBuddy(list);

    label_page_kleurkleur[p] = label(page, QString(), pf.FONT, {420, 10, 40, 28});
    label_page_kleurkleur[p]->setObjectName(indexed("label_page_kleurkleur", p));
    showPageColour(p);

    // Created before the buttons and labels, so they lie on top of it.
    auto *device = label(page, QString(), pf.FONT, {10, 80, 450, 294});
    device->setObjectName(indexed("label_tavik", p));
    setBackground(device, pf.kleur_back);
    showPicture(device, pf, QStringLiteral("tavik.png"));

    for (int j = 0; j < 6; ++j)
        buildPosition(page, 6 * p + j);
    // Tab reads the device as the eye does: the upper row, then the lower.
    QWidget *previous = list;
    for (int j : {3, 4, 5, 0, 1, 2}) {
        setTabOrder(previous, button_knop[6 * p + j]);
        previous = button_knop[6 * p + j];
    }
    // Before the first decode or restore the page keeps its starting texts; afterwards a page
    // filled late must catch up by itself.
    if (modelShown)
        showPage(p);
}

void ButtonPages::buildPosition(QWidget *page, int k)
{
    const Platform &pf = platform;
    const int j = k % 6;
    const Place &place = places[j];

    auto *name = label(page, model.ias[k].name, pf.FONT_KNOP, {place.nameLabel, QSize(55, 20)});
    name->setObjectName(indexed("label_knop_name", k));
    paintName(name, pf, pf.kleur_front);
    name->setAlignment(Qt::AlignCenter);
    label_knop_name[k] = name;

    auto *button = new FootswitchButton(k, pf.dragButton, page);
    button->setObjectName(indexed("button_knop", k));
    button->setGeometry({button_position[j], QSize(BUTTON_SIZE, BUTTON_SIZE)});
    button->setIcon(QIcon(picture(pf, QStringLiteral("button.png"))));
    button->setIconSize({BUTTON_SIZE, BUTTON_SIZE});
    setFlatPicture(button, pf.kleur_btn_back, pf.kleur_geel);
    connect(button, &QPushButton::clicked, this, [this, k] { selection.press(k); });
    connect(button, &FootswitchButton::dropped, this, &ButtonPages::on_drag_stop);
    // The tooltip is written when asked for, so it always reads the model and names of now.
    button->installEventFilter(this);
    button_knop[k] = button;
    nameFootswitch(k);

    auto *lcd = label(page, QString::number(k + 1), pf.FONT_LCD, {place.lcd, QSize(place.lcdWidth, 35)});
    lcd->setObjectName(indexed("label_lcd", k));
    setColours(lcd, pf.kleur_btn_wit, pf.kleur_lcd);
    lcd->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label_lcd[k] = lcd;
}

void ButtonPages::showEntry(int k)
{
    if (!isFilled(k / 6))
        return; // shown when the page is filled
    const IA &ia = model.ias[k];
    label_knop_name[k]->setText(ia.name);
    paintName(label_knop_name[k], platform, platform.swatch(ia.color));
    label_lcd[k]->setText(ia.name);
    nameFootswitch(k);
}

// "Switch 5, PC 5" with its commands as the description; the display says
// whose it is.
void ButtonPages::nameFootswitch(int k)
{
    // simplified() drops padding and empties a name made of blanks only, which then reads as the
    // place alone. For k = 16 the place is Switch 5 and the description begins with IA 17.
    const QString name = model.ias[k].name.simplified();
    const QString place = QStringLiteral("Switch %1").arg(k % 6 + 1);
    button_knop[k]->setAccessibleName(name.isEmpty() ? place : QStringLiteral("%1, %2").arg(place, name));
    const ButtonWords words = buttonWords(model, k);
    const QString commands = words.commands.isEmpty() ? QStringLiteral("no commands") : words.commands.join(QStringLiteral("; "));
    button_knop[k]->setAccessibleDescription(QStringLiteral("IA %1, %2. %3").arg(k + 1).arg(words.details, commands));
    // buildPosition calls this before it creates the LCD label, so the pointer can still be null
    // here.
    if (label_lcd[k])
        label_lcd[k]->setAccessibleName(QStringLiteral("%1 display: %2").arg(place, label_lcd[k]->text()));
}

// Takes the colour from the list, not the model, so the list must be set first, as showPage does.
void ButtonPages::showPageColour(int p)
{
    setBackground(label_page_kleurkleur[p], platform.swatch(combobox_page_kleur[p]->currentIndex()));
}

void ButtonPages::showModel()
{
    modelShown = true;
    for (int p = 0; p < PAGES; ++p) {
        if (isFilled(p))
            showPage(p);
    }
}

void ButtonPages::showPage(int p)
{
    for (int k = 6 * p; k < 6 * p + 6; ++k)
        showEntry(k);
    entry_page_name[p]->setText(model.pages[p].name);
    combobox_page_kleur[p]->setCurrentIndex(model.pages[p].color);
    showPageColour(p);
}

// Return cuts the name to its first 12 characters. setText does not emit textEdited, so the cut
// name has to be stored in the model here.
void ButtonPages::enter_name_page(int p)
{
    QLineEdit *entry = entry_page_name[p];
    entry->setText(entry->text().left(12));
    model.pages[p].name = entry->text();
    recordPageEdit(p);
}

void ButtonPages::kleur_changed(int p)
{
    model.pages[p].color = combobox_page_kleur[p]->currentIndex();
    showPageColour(p);
    recordPageEdit(p);
}

void ButtonPages::recordPageEdit(int p) { document.recordStep(tr("Edit page %1").arg(p + 1)); }

// The overlap is tested where the button was let go, so it moves back to its own place only
// afterwards. A drop changes entries, and button t goes on standing for entry t. For t = 13 its
// place is position 1 of page 2.
void ButtonPages::on_drag_stop(int t, Qt::KeyboardModifiers modifiers)
{
    dropOnPage(t, t / 6, button_knop[t]->geometry(), modifiers);
    button_knop[t]->move(button_position[t % 6]);
}

// The page may differ from t's own and must be filled, because its six buttons are read. Columns
// lie at least 165 apart and rows 185, while a button is 42 across, so a dragged button can
// overlap only one other.
void ButtonPages::dropOnPage(int t, int page, const QRect &dragged, Qt::KeyboardModifiers modifiers)
{
    const int first = 6 * page;
    const int mask = modifierMask(modifiers, capsLockOn());
    for (int i = first; i < first + 6; ++i) {
        if (i == t || !overlaps(dragged, button_knop[i]->geometry()))
            continue;
        // What is typed into the panel belongs to the shown button: it goes
        // there first, as a press would put it, before the drop moves entries.
        document.commitTyped();
        drop(t, i, mask);
        selection.select(i);
        // Recorded after the entries have moved; t = 0 dropped on i = 1 reads "Drag IA 1 to IA 2".
        document.recordStep(tr("Drag IA %1 to IA %2").arg(t + 1).arg(i + 1));
    }
}

// The keyshift test comes first, so it wins when keyctrl is down too. Entry t is redrawn only
// after a swap, the one case that changes it.
void ButtonPages::drop(int t, int i, int mask)
{
    auto &ias = model.ias;
    if (mask & platform.keyshift) {
        copyButton(ias[i], ias[t], CopyKind::ColourOnly);
    } else if (mask & platform.keyctrl) {
        copyButton(ias[i], ias[t], CopyKind::Full);
    } else {
        std::swap(ias[t], ias[i]);
        showEntry(t);
    }
    showEntry(i);
}

} // namespace bq
