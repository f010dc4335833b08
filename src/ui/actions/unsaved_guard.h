#pragma once
// What stands between the user's unsaved changes and everything that would
// discard them: closing, loading over them, and a run that ended abnormally.
#include <QObject>

class QWidget;

namespace bq {

class Document;
class RecoveryFile;

class UnsavedGuard : public QObject {
    Q_OBJECT
public:
    UnsavedGuard(Document &document, RecoveryFile &recovery, QWidget &window);

    // Asks to save unsaved changes first; false when the user cancelled (or
    // the save did not happen), so the action that would discard them stops.
    bool keepOrDiscardChanges();
    // The same before the window closes; when it may, the recovery file goes.
    bool mayClose();
    // Offers the unsaved settings that a run which ended abnormally left behind.
    void offerRecovery();

private:
    Document &document;
    RecoveryFile &recovery;
    QWidget &window;
};

} // namespace bq
