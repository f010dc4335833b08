#pragma once
// Ctrl+D: reads Tavik into a side copy and shows, button by button, how it
// differs from the editor; the ticked buttons can be taken into the editor
// as one undo step. Nothing is sent.
#include "formats/settings_compare.h"

#include <QDialog>
#include <QString>
#include <utility>
#include <vector>

class QCheckBox;
class QPushButton;

namespace bq {

class TavikReader;
class Document;

class CompareDialog : public QDialog {
    Q_OBJECT
public:
    // What the editor is compared with: its name in the texts and on the button.
    struct Other {
        QString intro; // the first lines, above the list
        QString take;  // the button that takes the ticked buttons
        QString takeObjectName;
    };
    static Other tavik();

    CompareDialog(const SettingsComparison &comparison, QWidget *parent, const Other &other = tavik());
    // The buttons whose box is ticked, in page order.
    std::vector<int> ticked() const;

private:
    void addButton(QWidget *list, const ButtonDifference &difference);
    void followTicks();

    std::vector<std::pair<int, QCheckBox *>> boxes;
    QPushButton *take = nullptr;
};

// Adds the shortcut to the window; `gear` names the commands.
void addCompareAction(Document &document, TavikReader &device, QWidget &window, const GearLibrary *gear = nullptr);
// What the shortcut does.
void compareWithTavik(Document &document, TavikReader &device, QWidget &window, const GearLibrary *gear = nullptr);

} // namespace bq
