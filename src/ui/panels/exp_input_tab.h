#pragma once
// The Exp. Input tab: the Pedrin actions or the expression pedal options.
// Two titled frames side by side, each with an inner panel; the arrow
// between them shows one inner panel and hides the other.
#include "model/model.h"

#include <QObject>
#include <array>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QWidget;

namespace bq {

class CommandRow;
class Document;
class GearNames;
struct Platform;
class BoundCheck;
class BoundNumber;
class NumberField;

class ExpInputTab : public QObject {
    Q_OBJECT
public:
    ExpInputTab(Document &document, const Platform &platform, const GearNames &gear, QFrame *frame_tab_expinput);

    // What a decode put into the model.
    void showModel();

    // Handlers of the Pedrin rows; row n edits slot 0 of ias[36 + n].
    void enter_name(int n);
    void cmd_changed(int n, const QString &text);
    void cch_changed(bool is_cc, int n, int value);
    // The "Expr 1 Auto On" box was clicked; the argument plays no part.
    void checkbutton_autoexp(int);
    void press_exppijl();

    // Pedrin row n's command as the row shows it now, typed numbers included.
    Cmd pedrinCommand(int n) const;
    // Puts `number` into row n's first field (and `value` into its second)
    // and stores them as one step.
    void takeNumbers(int n, int number, std::optional<int> value);
    // What the gear calls each Pedrin row's target and the pedal's cc.
    void showGearNames();

    std::array<QLabel *, PEDRIN_ACTIONS> pedrinGearNames{};
    QLabel *pedalGearName = nullptr;

signals:
    // The user asked for the menu of Pedrin row n.
    void commandMenuRequested(int n, const QPoint &globalPosition);

private:
    void recordEdit();
    QFrame *titledFrame(QFrame *parent, const QString &name, QRect geometry, const QString &picture,
                        const QString &title, const QString &titleName, QRect titleGeometry);
    QWidget *innerPanel(QFrame *parent, const QString &name, QSize size, QFrame *&panel);
    void buildPedrin(QFrame *frame_tab_expinput);
    void buildPedrinRow(int n);
    void buildPedal(QFrame *frame_tab_expinput);
    void buildPedalLabels();
    void buildPedalFields();
    void buildArrow(QFrame *frame_tab_expinput);
    void showAutoFields(bool shown);
    void showInnerPanels(bool pedal);
    void showPedrinRow(int n);
    void showPedrinGearName(int n);
    void showPedalGearName();

    Document &document;
    Model &model;
    const Platform &platform;
    const GearNames &gear;
    QFrame *pedrinPanel = nullptr;
    QFrame *frame_act_as_exp = nullptr;
    QWidget *pedrinInside = nullptr; // where the panels' widgets stand
    QWidget *pedalInside = nullptr;
    std::array<QLineEdit *, PEDRIN_ACTIONS> nameEntries{};
    std::array<CommandRow *, PEDRIN_ACTIONS> rows{};
    std::vector<BoundNumber *> numbers;
    BoundCheck *checkbutton_exp1_auto = nullptr;
    BoundCheck *checkbutton_exp1_resend = nullptr;
    NumberField *spinbox_auto1_cc = nullptr;
    NumberField *spinbox_auto1_ch = nullptr;
    NumberField *spinbox_exp1_cc = nullptr;
    NumberField *spinbox_exp1_ch = nullptr;
};

} // namespace bq
