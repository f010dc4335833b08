#pragma once
// Every modal box and file dialog of the editor goes through here, titled
// with the window title. Tests answer them in advance instead of clicking
// through a real modal loop.
#include <QList>
#include <QString>

class QWidget;

namespace bq::dialogs {

void information(QWidget *parent, const QString &text);
void error(QWidget *parent, const QString &text);

// "Select file" dialogs with the "hex files" and "all files" filters. An
// empty result means the user cancelled.
QString openFileName(QWidget *parent);
QString saveFileName(QWidget *parent);

// Test hooks.
struct Shown {
    enum Kind { Information, Error } kind;
    QString text;
};
// While recording, boxes are not shown but kept for takeShown().
void setRecording(bool on);
QList<Shown> takeShown();
// The next file dialog returns this name without showing; "" cancels.
void setNextFileName(const QString &name);

} // namespace bq::dialogs
