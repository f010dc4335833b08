/*
 * Builds one command row from widgets placed straight into the parent, and passes the user's
 * actions on them out as signals. The owner answers through showCommand, setValues and
 * applyPresentation, the last of which decides which captions and fields are in view and how far
 * the arrows go. Hiding moves a widget to HIDDEN_X without touching its value, so value1 and
 * value2 work in either state. The colour list is optional, and code that uses it allows for null.
 */
#include "widgets/command_row.h"
#include "widgets/number_field.h"
#include "platform/platform.h"
#include "look/widget_colours.h"
#include "widgets/accessible_names.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace bq {

namespace {

QComboBox *colourNames(QWidget *parent)
{
    // Entries follow the order of kleuren, so a position in the list is the colour index that
    // colourChosen sends and selectColour takes.
    auto *list = new QComboBox(parent);
    for (const char *name : kleuren)
        list->addItem(QLatin1String(name));
    return list;
}

void name(QObject *object, const QString &objectName)
{
    // The object may be null: the constructor passes colourList here even when the row has none.
    if (object && !objectName.isEmpty())
        object->setObjectName(objectName);
}

} // namespace

// The values must stand in the order RowNames declares its members. Object names count from 0 and
// the spoken name from 1: r = 0 gives "combobox_cmd_0" and "Command 1".
RowNames RowNames::indexed(int r)
{
    const auto n = [r](const char *base) { return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(r); };
    return {n("combobox_cmd"), n("label_cc"), n("spinbox_cc"), n("label_ch"),
            n("spinbox_ch"),   n("combobox_special"), QStringLiteral("Command %1").arg(r + 1)};
}

// The menu is kept by reference and must outlive the row. The widgets belong to the parent, not to
// this object.
CommandRow::CommandRow(QWidget *parent, int y, const Menu &menu, const RowColumns &columns, bool hasColourList,
                       const Platform &platform, const RowNames &names)
    : QObject(parent), m_menu(menu), m_spoken(names.spoken), m_columns(columns), m_y(y)
{
    commandList = new QComboBox(parent);
    for (const MenuEntry &e : menu)
        commandList->addItem(QLatin1String(e.text));
    commandList->setGeometry(columns.command, y, columns.commandWidth, columns.commandHeight);

    const auto caption = [&](const char *text, int x) {
        auto *label = new QLabel(QLatin1String(text), parent);
        label->setFont(platform.FONT);
        setColours(label, platform.kleur_front, platform.kleur_back);
        label->setGeometry(x, y, columns.captionWidth, columns.fieldHeight);
        return label;
    };
    // Until the first presentation both fields step from 0 to 127.
    const auto field = [&](int x) {
        auto *f = new NumberField(0, 127, parent);
        f->setValue(1);
        f->setGeometry(x, y, columns.fieldWidth, columns.fieldHeight);
        return f;
    };
    caption1 = caption("cc", columns.caption1);
    field1 = field(columns.field1);
    caption2 = caption("ch", columns.caption2);
    field2 = field(columns.field2);

    if (hasColourList) {
        colourList = colourNames(parent);
        // Starts out of view; when a presentation shows it, it takes the column of the first
        // field.
        colourList->setGeometry(HIDDEN_X, y, columns.colourListWidth, columns.commandHeight);
        colourList->hide();
        connect(colourList, &QComboBox::activated, this, &CommandRow::colourChosen);
    }

    name(commandList, names.command);
    name(caption1, names.caption1);
    name(field1, names.field1);
    name(caption2, names.caption2);
    name(field2, names.field2);
    name(colourList, names.colourList);
    if (!m_spoken.isEmpty()) {
        commandList->setAccessibleName(m_spoken);
        if (colourList)
            colourList->setAccessibleName(QStringLiteral("%1, colour").arg(m_spoken));
        // An empty presentation has no captions, so the fallbacks give names such as "Command 1,
        // cc" until a real one is applied.
        nameFields({});
    }

    // QComboBox emits activated only for the user's choice, so the setCurrentIndex in showCommand
    // does not come back as commandChosen.
    connect(commandList, &QComboBox::activated, this,
            [this](int index) { emit commandChosen(commandList->itemText(index)); });
    connect(field1, &NumberField::stepped, this, &CommandRow::field1Stepped);
    connect(field2, &NumberField::stepped, this, &CommandRow::field2Stepped);
    // The line edit inside each number field gets mouse and key events itself, so a filter on the
    // field alone would miss them.
    for (QWidget *w : {static_cast<QWidget *>(commandList), static_cast<QWidget *>(field1),
                       static_cast<QWidget *>(field1->findChild<QLineEdit *>()), static_cast<QWidget *>(field2),
                       static_cast<QWidget *>(field2->findChild<QLineEdit *>())})
        if (w)
            w->installEventFilter(this);
}

bool CommandRow::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    if (event->type() == QEvent::ContextMenu) {
        auto *menu = static_cast<QContextMenuEvent *>(event);
        // A menu asked for by keyboard has no meaningful pointer position, so it opens at the
        // middle of the widget.
        const QPoint at = menu->reason() == QContextMenuEvent::Mouse ? menu->globalPos()
                                                                      : widget->mapToGlobal(widget->rect().center());
        emit menuRequested(at);
        // Ends the event here, so a line edit does not open its own edit menu as well.
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The modifiers must be exactly Shift: Ctrl+Shift+F10 goes on to the widget.
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            emit menuRequested(widget->mapToGlobal(widget->rect().center()));
            return true;
        }
    }
    return false;
}

// The code is looked up in this row's own menu, the same one that filled the list, so the index
// fits its entries.
void CommandRow::showCommand(int code) { commandList->setCurrentIndex(getIndex(m_menu, code)); }

void CommandRow::setValues(int cc, int ch)
{
    field1->setValue(cc);
    field2->setValue(ch);
}

void CommandRow::place(QWidget *widget, bool shown, int x) { placeInView(widget, shown, x, HIDDEN_X); }

// "Command 1, pc": the row and the caption shown beside the field.
void CommandRow::nameFields(const Presentation &p)
{
    if (m_spoken.isEmpty())
        return;
    const auto spoken = [this](const QString &caption, const char *fallback) {
        const QString c = spokenText(caption);
        return QStringLiteral("%1, %2").arg(m_spoken, c.isEmpty() ? QLatin1String(fallback) : c);
    };
    field1->setAccessibleName(spoken(p.caption1, "cc"));
    field2->setAccessibleName(spoken(p.caption2, "ch"));
}

// Switches the row to another command's captions, visibility and arrow limits. The numbers
// themselves are left alone; setValues sets those.
void CommandRow::applyPresentation(const Presentation &p)
{
    caption1->setText(p.caption1);
    caption2->setText(p.caption2);
    place(caption1, p.showCaption1, m_columns.caption1);
    place(caption2, p.showCaption2, m_columns.caption2);
    place(field1, p.showField1, m_columns.field1);
    place(field2, p.showField2, m_columns.field2);
    field1->setArrowMaximum(p.max1);
    field2->setArrowMaximum(p.max2);
    // The arrows' enabled look follows the new bounds.
    field1->update();
    field2->update();
    if (colourList)
        place(colourList, p.showColourList, m_columns.field1);
    nameFields(p);
}

void CommandRow::selectColour(int colourIndex)
{
    // Anything outside 0 to COLOURS - 1 becomes -1, which leaves the combo box with no current
    // entry.
    if (colourList)
        colourList->setCurrentIndex(colourIndex >= 0 && colourIndex < COLOURS ? colourIndex : -1);
}

int CommandRow::value1() const { return field1->value(); }
int CommandRow::value2() const { return field2->value(); }

} // namespace bq
