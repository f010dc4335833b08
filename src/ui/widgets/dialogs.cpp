/*
 * Shows message boxes, questions and file dialogs, or answers them from state held here, so that
 * callers run the same way under a test. Boxes look at `recording`: while it is on they append to
 * `shown`, and questions draw from `answers`. File dialogs ignore that flag and look only at
 * `nextFileNames`, so a recorded run still opens a real dialog once that queue is empty. The state
 * outlives a single test, which is why takeShown() and forgetAnswers() empty it.
 */
#include "widgets/dialogs.h"
#include "model/model.h"

#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QMessageBox>
#include <optional>

namespace bq::dialogs {

namespace {

bool recording = false;
QList<Shown> shown;
QStringList nextFileNames;
QList<QMessageBox::StandardButton> answers;

const QString kFilters = QStringLiteral("hex files (*.hex);;all files (*.*)");
const QString kTitle = QStringLiteral("Select file");

void show(QWidget *parent, Shown::Kind kind, const QString &text)
{
    if (recording) {
        shown.append({kind, text});
        return;
    }
    if (kind == Shown::Error)
        QMessageBox::critical(parent, titel(), text);
    else
        QMessageBox::information(parent, titel(), text);
}

// An empty optional means that nothing was queued. A queued empty name is something else: it is
// returned as the answer and reads as a cancelled dialog.
std::optional<QString> takeNextFileName()
{
    if (nextFileNames.isEmpty())
        return std::nullopt;
    return nextFileNames.takeFirst();
}

} // namespace

void information(QWidget *parent, const QString &text) { show(parent, Shown::Information, text); }
void error(QWidget *parent, const QString &text) { show(parent, Shown::Error, text); }

void errorWithCopy(QWidget *parent, const QString &text, const QString &copyButton, const QString &copyText)
{
    // The copy text is kept in the record and the clipboard is left untouched, so a test checks
    // what the button would copy without pressing it.
    if (recording) {
        shown.append({Shown::Error, text, copyText});
        return;
    }
    QMessageBox box(QMessageBox::Critical, titel(), text, QMessageBox::Ok, parent);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton *copy = box.addButton(copyButton, QMessageBox::ActionRole);
    copy->setObjectName(QStringLiteral("button_copy"));
    // Every button of a message box closes it, so the box opens again after a copy.
    while (true) {
        // Only a press of `copy` keeps the loop going: the same box comes up again with its button
        // renamed, and any other result returns to the caller.
        box.exec();
        if (box.clickedButton() != copy)
            return;
        QGuiApplication::clipboard()->setText(copyText);
        copy->setText(QStringLiteral("Copied"));
    }
}

QMessageBox::StandardButton ask(QWidget *parent, const QString &text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton escape)
{
    if (recording) {
        shown.append({Shown::Information, text});
        // The queued answer is returned as it stands, without a comparison with `buttons`, so a
        // test has to queue a button that the question offers.
        return answers.isEmpty() ? escape : answers.takeFirst();
    }
    QMessageBox box(QMessageBox::Question, titel(), text, buttons, parent);
    box.setEscapeButton(escape);
    const auto picked = static_cast<QMessageBox::StandardButton>(box.exec());
    // When exec() reports no standard button the result becomes `escape`, so callers need no case
    // of their own for NoButton.
    return picked == QMessageBox::NoButton ? escape : picked;
}

bool askOverList(QWidget *parent, const QString &text, const QStringList &lines, const QString &acceptLabel)
{
    if (recording) {
        shown.append({Shown::Information, text + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'))});
        // With nothing queued the answer is Cancel, so an unprepared test declines.
        const auto answer = answers.isEmpty() ? QMessageBox::Cancel : answers.takeFirst();
        return answer == QMessageBox::Ok || answer == QMessageBox::Yes;
    }
    QDialog box(parent);
    box.setObjectName(QStringLiteral("dialog_list_question"));
    box.setWindowTitle(titel());
    auto *layout = new QVBoxLayout(&box);
    layout->addWidget(new QLabel(text, &box));
    auto *list = new QPlainTextEdit(lines.join(QLatin1Char('\n')), &box);
    list->setObjectName(QStringLiteral("text_list_question"));
    list->setReadOnly(true);
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Without lines the empty text box is hidden, and the dialog opens 120 high instead of 380.
    list->setVisible(!lines.isEmpty());
    layout->addWidget(list);
    // The roles connect the buttons to the result: Cancel leads to reject(), the added button to
    // accept(), and the return value below is true only for the latter.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &box);
    QPushButton *accept = buttons->addButton(acceptLabel, QDialogButtonBox::AcceptRole);
    accept->setObjectName(QStringLiteral("button_accept"));
    accept->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addWidget(buttons);
    box.resize(560, lines.isEmpty() ? 120 : 380);
    return box.exec() == QDialog::Accepted;
}

QString openFileName(QWidget *parent)
{
    if (auto answer = takeNextFileName())
        return *answer;
    return QFileDialog::getOpenFileName(parent, kTitle, QString(), kFilters);
}

QString saveFileName(QWidget *parent)
{
    if (auto answer = takeNextFileName())
        return *answer;
    // The editor adds the suffix itself, by its own rule.
    return QFileDialog::getSaveFileName(parent, kTitle, QString(), kFilters);
}

QString savePdfName(QWidget *parent, const QString &proposed)
{
    if (auto answer = takeNextFileName())
        return *answer;
    return QFileDialog::getSaveFileName(parent, kTitle, proposed, QStringLiteral("PDF files (*.pdf);;all files (*.*)"));
}

namespace {
const QString kJsonFilters = QStringLiteral("JSON files (*.json);;all files (*.*)");
}

QString openJsonName(QWidget *parent)
{
    if (auto answer = takeNextFileName())
        return *answer;
    return QFileDialog::getOpenFileName(parent, kTitle, QString(), kJsonFilters);
}

QString saveJsonName(QWidget *parent, const QString &proposed)
{
    if (auto answer = takeNextFileName())
        return *answer;
    return QFileDialog::getSaveFileName(parent, kTitle, proposed, kJsonFilters);
}

namespace {
const QString kCsvFilters = QStringLiteral("CSV files (*.csv);;all files (*.*)");
}

QStringList openCsvNames(QWidget *parent)
{
    // Empty parts are dropped: "a.csv\n\nb.csv" gives two names, and a queued empty string gives
    // an empty list, the same as a cancelled dialog.
    if (auto answer = takeNextFileName())
        return answer->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return QFileDialog::getOpenFileNames(parent, kTitle, QString(), kCsvFilters);
}

QString openFolderName(QWidget *parent)
{
    if (auto answer = takeNextFileName())
        return *answer;
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Select folder"));
}

QString saveCsvName(QWidget *parent, const QString &proposed)
{
    if (auto answer = takeNextFileName())
        return *answer;
    return QFileDialog::getSaveFileName(parent, kTitle, proposed, kCsvFilters);
}

void setRecording(bool on) { recording = on; }

QList<Shown> takeShown()
{
    // Copied before the clear, so each box is handed out once and the next call returns only boxes
    // shown since.
    QList<Shown> taken = shown;
    shown.clear();
    return taken;
}

void setNextFileName(const QString &name) { nextFileNames.append(name); }

void queueAnswer(QMessageBox::StandardButton answer) { answers.append(answer); }

void forgetAnswers()
{
    answers.clear();
    nextFileNames.clear();
}

} // namespace bq::dialogs
