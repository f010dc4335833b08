#pragma once
// Undo and redo of the settings, their keys, and the modified mark in the
// window's title. What an undo or redo did is told to a screen reader.
#include <QObject>

class QWidget;

namespace bq {

class Document;

class EditHistory : public QObject {
    Q_OBJECT
public:
    EditHistory(Document &document, QWidget &window);

    // Undo and redo, after committing what is typed but not yet committed.
    void undo();
    void redo();

private:
    // Told to a screen reader as the window's description: nothing else
    // changes where the focus is.
    void announce(const QString &text);

    Document &document;
    QWidget &window;
};

} // namespace bq
