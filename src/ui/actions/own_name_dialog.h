#pragma once
// The player's own name for one CC or PC number on one channel: asked for
// from the Gear… dialog and from a command row's menu.
#include "gear/gear_library.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace bq {

class OwnNameDialog : public QDialog {
    Q_OBJECT
public:
    // Starts from `name`; its text is what the field shows first.
    OwnNameDialog(const GearOwnName &name, QWidget *parent);
    GearOwnName name() const;

    QSpinBox *channel = nullptr;
    QComboBox *kind = nullptr;
    QSpinBox *number = nullptr;
    QLineEdit *text = nullptr;
};

// The name as the user left it, or nothing when cancelled.
std::optional<GearOwnName> askOwnName(QWidget *parent, const GearOwnName &start);

} // namespace bq
