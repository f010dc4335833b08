#pragma once
// Pick by name: the controls the library names on one channel, grouped by
// the device file's sections (the player's own names first), with a search
// field. A control gives the number; for a command that carries a value, a
// labelled value under its control gives the value too.
#include "gear/gear_library.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace bq {

struct GearPick {
    int number = 0;
    std::optional<int> value; // a labelled value was chosen
};

class GearPickDialog : public QDialog {
    Q_OBJECT
public:
    // `withValues`: the command carries a value, so labelled values are offered.
    GearPickDialog(const GearLibrary &library, int channel, GearKind kind, bool withValues, QWidget *parent);
    std::optional<GearPick> picked() const;
    bool isEmpty() const;

    QLineEdit *search = nullptr;
    QTreeWidget *list = nullptr;

private:
    void filter(const QString &text);
    void fill(const GearLibrary &library, int channel, GearKind kind, bool withValues);
};

// What the user chose; nothing when cancelled or when there is nothing to pick.
std::optional<GearPick> pickByName(QWidget *parent, const GearLibrary &library, int channel, GearKind kind,
                                   bool withValues);

} // namespace bq
