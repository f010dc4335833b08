#pragma once
// One command row: the command list, two captions with their number fields
// and, in the normal-press panel, a colour list that stands in for the
// numbers of a colour command. The widgets are placed directly in the parent
// at absolute positions; a hidden widget is moved out of view and keeps its
// value, so a commit still reads it.
#include "model/catalogue.h"

#include <QObject>
#include <QString>

class QComboBox;
class QLabel;
class QWidget;

namespace bq {

class NumberField;
struct Platform;

// Left edges and sizes of the row's widgets inside the parent.
struct RowColumns {
    int command = 23;
    int commandWidth = 160;
    int commandHeight = 28;
    int caption1 = 190;
    int field1 = 210;
    int caption2 = 265;
    int field2 = 285;
    int captionWidth = 20;
    int fieldWidth = 50;
    int fieldHeight = 25;
    int colourListWidth = 70;
};

// Object names of the row's widgets; an empty name is left unset.
struct RowNames {
    QString command, caption1, field1, caption2, field2, colourList;
    // What a screen reader calls the row ("Command 1"); its fields add their captions.
    QString spoken;
    // "combobox_cmd_<r>", "label_cc_<r>", ... as the normal-press panel names them.
    static RowNames indexed(int r);
};

class CommandRow : public QObject {
    Q_OBJECT
public:
    // Out of view: where hidden widgets wait.
    static constexpr int HIDDEN_X = -1000;

    CommandRow(QWidget *parent, int y, const Menu &menu, const RowColumns &columns, bool hasColourList,
               const Platform &platform, const RowNames &names = {});

    // What the program sets; none of these emits a signal.
    void showCommand(int code);
    void setValues(int cc, int ch);
    void applyPresentation(const Presentation &p);
    // Colour index 0..7 in the colour list; anything else selects nothing.
    void selectColour(int colourIndex);

    int value1() const;
    int value2() const;
    const Menu &menu() const { return m_menu; }

    QComboBox *commandList = nullptr;
    QLabel *caption1 = nullptr;
    NumberField *field1 = nullptr;
    QLabel *caption2 = nullptr;
    NumberField *field2 = nullptr;
    QComboBox *colourList = nullptr; // null without a colour list

signals:
    // The user's own actions only.
    void commandChosen(const QString &text);
    void field1Stepped(int value);
    void field2Stepped(int value);
    void colourChosen(int colourIndex);
    // The user asked for the row's menu (right click, the Menu key or
    // Shift+F10 on one of its widgets), to open at `globalPosition`.
    void menuRequested(const QPoint &globalPosition);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(QWidget *widget, bool shown, int x);
    void nameFields(const Presentation &p);

    const Menu &m_menu;
    QString m_spoken;
    RowColumns m_columns;
    int m_y;
};

} // namespace bq
