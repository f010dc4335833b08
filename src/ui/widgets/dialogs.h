#pragma once
// Every modal box and file dialog of the editor goes through here, titled
// with the window title. Tests answer them in advance instead of clicking
// through a real modal loop.
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

namespace bq::dialogs {

void information(QWidget *parent, const QString &text);
void error(QWidget *parent, const QString &text);
// An error box with one more button that puts `copyText` on the clipboard;
// the box stays up until the user closes it.
void errorWithCopy(QWidget *parent, const QString &text, const QString &copyButton, const QString &copyText);

// A question box titled like the others, with these buttons; returns the one
// the user picked (the escape button when the box is closed).
QMessageBox::StandardButton ask(QWidget *parent, const QString &text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton escape = QMessageBox::Cancel);

// A question over a list that may be long (it scrolls): the list, then
// `acceptLabel` and Cancel. True when the user accepts. While recording,
// kept like the other questions (text, a blank line, the lines) and
// answered from the queue, where Ok and Yes accept.
bool askOverList(QWidget *parent, const QString &text, const QStringList &lines, const QString &acceptLabel);

// "Select file" dialogs with the "hex files" and "all files" filters. An
// empty result means the user cancelled.
QString openFileName(QWidget *parent);
QString saveFileName(QWidget *parent);
// A save dialog for a PDF, proposing `proposed`; "" when cancelled.
QString savePdfName(QWidget *parent, const QString &proposed);
// Dialogs for a page or button file ("JSON files" and "all files").
QString openJsonName(QWidget *parent);
QString saveJsonName(QWidget *parent, const QString &proposed);
// Device files of a gear library ("CSV files" and "all files"): several to
// open, one to save; and a folder to read whole. Empty when cancelled. A
// test's next file name answers them too (several names joined by '\n').
QStringList openCsvNames(QWidget *parent);
QString openFolderName(QWidget *parent);
QString saveCsvName(QWidget *parent, const QString &proposed);

// Test hooks.
struct Shown {
    enum Kind { Information, Error } kind;
    QString text;
    QString copyText; // errorWithCopy: what its button copies
};
// While recording, boxes are not shown but kept for takeShown().
void setRecording(bool on);
QList<Shown> takeShown();
// The next file dialog returns this name without showing; "" cancels. Names
// set one after the other answer the dialogs in that order.
void setNextFileName(const QString &name);
// While recording, questions are kept with the other boxes (as Information)
// and answered from this queue, first in first out; an empty queue answers
// with the escape button.
void queueAnswer(QMessageBox::StandardButton answer);
// Drops answers and file names that no box or dialog took.
void forgetAnswers();

} // namespace bq::dialogs
