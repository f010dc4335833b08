#pragma once
// "Programmer…" from the info panel: which programmer avrdude uses, on which
// port and at which baud rate, with Test Connection right there. The choice
// is remembered per user; BQ_PROGRAMMER, when set, wins and the dialog says so.
#include "transfer/programmer_options.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace bq {

class ProgrammerDialog : public QDialog {
    Q_OBJECT
public:
    // `environment`: the words of BQ_PROGRAMMER when it is set. `test` runs
    // the connection test with the avrdude options given.
    ProgrammerDialog(const ProgrammerChoice &remembered, const std::optional<QStringList> &environment,
                     std::function<void(const QStringList &)> test, QWidget *parent);

    // What the dialog shows now.
    ProgrammerChoice choice() const;
    // Kept only with the port a serial programmer needs.
    void accept() override;

private:
    // A serial programmer has its port, or the user is told to choose one.
    bool portGiven();
    void showKind();

    QComboBox *combo_programmer = nullptr;
    QComboBox *combo_port = nullptr;
    QComboBox *combo_baud = nullptr;
    QLabel *label_port = nullptr;
    QLabel *label_baud = nullptr;
};

} // namespace bq
