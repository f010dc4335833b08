#pragma once
// Undo and redo of the settings, their keys, and the modified mark in the
// window's title.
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
    Document &document;
};

} // namespace bq
