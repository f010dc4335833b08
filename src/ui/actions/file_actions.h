#pragma once
// Control-bar handlers that move the image between the editor and files,
// with their keys; and the file a drop onto the window carries.
#include <QObject>

class QMimeData;
class QWidget;

namespace bq {

class Document;
class UnsavedGuard;

class FileActions : public QObject {
    Q_OBJECT
public:
    FileActions(Document &document, UnsavedGuard &guard, QWidget &window);

    void press_load_from_computer();
    void press_save_to_computer();
    // Loads a file as "load from computer" does, after the unsaved-changes guard.
    void openFile(const QString &path);

    // The one local file a drag carries, or an empty text.
    static QString droppedFile(const QMimeData *mime);

private:
    // Loads a file the user chose; no question first.
    void loadFile(const QString &path);

    Document &document;
    UnsavedGuard &guard;
    QWidget &window;
};

// Saves through the save dialog; false when cancelled or failed.
bool saveToComputer(Document &document, QWidget *parent);

} // namespace bq
