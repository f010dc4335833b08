#pragma once
// Keeps the unsaved settings of this run in a file of their own, so a crash,
// a killed process or a power cut loses nothing. The file is written a moment
// after a change (whole or not at all) while the document is modified, and
// removed once nothing is unsaved or the run ends normally. A lock beside it
// tells a live run's file from one that a run left behind.
#include <QDateTime>
#include <QLockFile>
#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

namespace bq {

class Document;

class RecoveryFile : public QObject {
    Q_OBJECT
public:
    RecoveryFile(Document &document, const QString &folder, QObject *parent = nullptr);
    ~RecoveryFile() override;

    // The per-user data folder: $XDG_DATA_HOME/brisko-quarnel on Linux.
    static QString defaultFolder();

    QString folder() const { return m_folder; }
    QString path() const { return m_path; }

    // Writes at once what the document holds, when it is modified.
    void writeNow();
    // Removes this run's file (the run ends normally, or nothing is unsaved).
    void discard();

    // Files that runs which did not end normally left behind, newest first.
    struct Leftover {
        QString path;
        QDateTime written;
    };
    std::vector<Leftover> leftovers() const;

    // Moves a leftover to a dated name in the same folder, where it can still
    // be loaded by hand; returns the new path, or an empty text on failure.
    static QString setAside(const Leftover &leftover);

signals:
    // The folder cannot take the file; said once a run.
    void cannotWrite(const QString &why);

private:
    void documentChanged();

    Document &doc;
    const QString m_folder;
    const QString m_path;
    std::unique_ptr<QLockFile> lock;
    QTimer timer;
    bool warned = false;
};

} // namespace bq
