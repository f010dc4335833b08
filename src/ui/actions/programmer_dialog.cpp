/*
 * Lets the user pick an avrdude programmer, with port and baud rate for a serial one, and try it
 * before accepting. The constructor fills the widgets from the remembered choice; from then on
 * they are the state, and choice() reads them afresh on each call. showKind() keeps the serial
 * rows in step with the selected programmer, while portGiven() stands before OK and before a test
 * of the user's own choice. When environment words are given, the selectors are disabled and the
 * test runs with those words instead.
 */
#include "actions/programmer_dialog.h"
#include "model/model.h"
#include "widgets/dialogs.h"
#include "transfer/serial_ports.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace bq {

namespace {

const QStringList kBauds{QStringLiteral("19200"), QStringLiteral("57600"), QStringLiteral("115200")};

} // namespace

ProgrammerDialog::ProgrammerDialog(const ProgrammerChoice &remembered, const std::optional<QStringList> &environment,
                                   std::function<void(const QStringList &)> test, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dialog_programmer"));
    setWindowTitle(titel());
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    combo_programmer = new QComboBox(this);
    combo_programmer->setObjectName(QStringLiteral("combo_programmer"));
    for (const ProgrammerKind &kind : commonProgrammers())
        combo_programmer->addItem(kind.label, kind.id);
    // findData() gives -1 for an id that is not in the list; max() turns that into the first
    // entry, so a programmer is selected even with nothing usable remembered.
    combo_programmer->setCurrentIndex(std::max(0, combo_programmer->findData(remembered.id)));
    form->addRow(QStringLiteral("Programmer:"), combo_programmer);

    combo_port = new QComboBox(this);
    combo_port->setObjectName(QStringLiteral("combo_port"));
    combo_port->setEditable(true); // a port the system does not list can still be typed
    combo_port->addItems(serialPorts());
    // Set after addItems(), since filling an empty box selects its first entry. As the box is
    // editable, a remembered port that is not plugged in now still appears as text.
    combo_port->setCurrentText(remembered.port);
    label_port = new QLabel(QStringLiteral("Port:"), this);
    form->addRow(label_port, combo_port);

    combo_baud = new QComboBox(this);
    combo_baud->setObjectName(QStringLiteral("combo_baud"));
    combo_baud->setEditable(true);
    combo_baud->addItems(kBauds);
    label_baud = new QLabel(QStringLiteral("Baud rate:"), this);
    form->addRow(label_baud, combo_baud);
    showKind();
    // A remembered rate of 0 means none, and the box then stays on its first entry, 19200.
    if (remembered.baud > 0)
        combo_baud->setCurrentText(QString::number(remembered.baud));
    // activated fires only for the user's own selection, so a remembered rate survives opening the
    // dialog. A programmer with a rate of its own replaces the text; one with 0 leaves it as it
    // was.
    connect(combo_programmer, &QComboBox::activated, this, [this] {
        showKind();
        if (const ProgrammerKind *kind = programmerKind(combo_programmer->currentData().toString()); kind && kind->baud)
            combo_baud->setCurrentText(QString::number(kind->baud));
    });

    if (environment) {
        auto *note = new QLabel(QStringLiteral("BQ_PROGRAMMER is set (%1); it wins over the choice here until it is "
                                               "removed.")
                                    .arg(environment->join(QLatin1Char(' '))),
                                this);
        note->setObjectName(QStringLiteral("label_environment"));
        note->setWordWrap(true);
        layout->addWidget(note);
        for (QWidget *w : {static_cast<QWidget *>(combo_programmer), static_cast<QWidget *>(combo_port),
                           static_cast<QWidget *>(combo_baud)})
            w->setEnabled(false);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *testButton = buttons->addButton(QStringLiteral("Test Connection"), QDialogButtonBox::ActionRole);
    testButton->setObjectName(QStringLiteral("button_test_programmer"));
    // The lambda outlives the constructor's reference parameters, so it holds copies of test and
    // environment. The choice is read at the click, not when the dialog is built.
    connect(testButton, &QPushButton::clicked, this, [this, test, environment] {
        if (environment || portGiven())
            test(environment ? *environment : programmerArguments(choice()));
    });
    // accept() is virtual, so this connection reaches the override below and its port check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool ProgrammerDialog::portGiven()
{
    const ProgrammerKind *kind = programmerKind(choice().id);
    // Only a known serial programmer with an empty port is refused; an unknown id passes, as there
    // is no entry to say that it needs one.
    if (!kind || !kind->serial || !choice().port.isEmpty())
        return true;
    dialogs::error(this, QStringLiteral("Choose or type the port the %1 is on.").arg(kind->label));
    return false;
}

void ProgrammerDialog::accept()
{
    if (portGiven())
        QDialog::accept();
}

void ProgrammerDialog::showKind()
{
    const ProgrammerKind *kind = programmerKind(combo_programmer->currentData().toString());
    const bool serial = kind && kind->serial;
    for (QWidget *w : {static_cast<QWidget *>(label_port), static_cast<QWidget *>(combo_port),
                       static_cast<QWidget *>(label_baud), static_cast<QWidget *>(combo_baud)})
        w->setVisible(serial);
    // Hidden rows leave the form layout, so the dialog is fitted again to what remains.
    adjustSize();
}

ProgrammerChoice ProgrammerDialog::choice() const
{
    ProgrammerChoice c;
    c.id = combo_programmer->currentData().toString();
    const ProgrammerKind *kind = programmerKind(c.id);
    // For a programmer that is not serial, port and baud keep their defaults, even if the hidden
    // boxes still hold text.
    if (kind && kind->serial) {
        c.port = combo_port->currentText().trimmed();
        // Typed text that is no number gives 0, which the constructor treats as no remembered
        // rate.
        c.baud = combo_baud->currentText().trimmed().toInt();
    }
    return c;
}

} // namespace bq
