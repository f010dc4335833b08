#pragma once
// The panel that shows and edits the selected button's entry, ias[knop].
// Colour, steps, group, command types and arrow steps reach the entry at once;
// the name at Return; typed numbers and the name at the next press_button.
#include "model/model.h"

#include <QFrame>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace bq {

class CommandRow;
class Document;
class GearNames;
class Selection;
struct Platform;

class NormalPressPanel : public QFrame {
    Q_OBJECT
public:
    NormalPressPanel(Document &document, Selection &selection, const Platform &platform, const GearNames &gear,
                     QFrame *frame_tab_buttons);

    // Commits the panel into the shown entry (unless blocked), then shows ias[x].
    void press_button(int x);
    // Commits the panel into the shown entry when the user typed into it
    // since it was shown, as a press of the same button would.
    void commitTyped();

    // Handlers of the user's actions.
    void enter_name();
    void kleur_changed(int colourIndex);
    void checkbutton_changed(int which);
    void group_changed(int grp);
    void cmd_changed(int nr);
    void cch_changed(bool is_cc, int nr);
    void special_changed(int nr, int colourIndex);

    // Captions, bounds and visibility of row `row` for `code`.
    void adjust_layout_ccch(int code, int row);

    // Slot `row` of the shown entry as the row shows it now, typed numbers included.
    Cmd rowCommand(int row) const;
    // Puts `number` into the row's first field (and `value` into its second)
    // and commits the panel as one step, as typing them and pressing would.
    void takeNumbers(int row, int number, std::optional<int> value);
    // What the gear calls each row's target, after the numbers it shows.
    void showGearNames();

    QLabel *label_ia_np = nullptr;
    QLineEdit *entry_name_np = nullptr;
    QComboBox *combobox_kleur_np = nullptr;
    QLabel *label_kleurkleur_np = nullptr;
    QCheckBox *checkbutton_steps_np = nullptr;
    std::array<QRadioButton *, 5> radiobutton_group_np{};
    std::array<CommandRow *, 6> rows{};
    std::array<QLabel *, 6> gearNames{};

signals:
    // The user asked for the menu of command row `row`.
    void commandMenuRequested(int row, const QPoint &globalPosition);

private:
    void commit();
    void recordEdit();
    void show(int x);
    void showName(const QString &name);
    void showColour(int colourIndex);
    void buildHeader();
    void buildRows();
    void buildGroupRow();
    void buildGearNames();
    void showGearName(int row);

    // The entry shown and edited, ias[knop].
    IA &shown();
    const IA &shown() const;

    Document &document;
    Model &model;
    Selection &selection;
    const Platform &platform;
    const GearNames &gear;
    bool typed = false; // the user typed into the name or a number since show()
};

} // namespace bq
