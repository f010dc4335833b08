#pragma once
// Files the system hands the editor to open. On macOS a double click in
// Finder, "Open With" and a file dropped on the Dock icon arrive as a
// QFileOpenEvent to the application, never as an argument; other systems do
// not send one, and are handled all the same.
//
// At start-up such a file replaces what start-up showed (the template), as
// a file named on the command line does. macOS delivers it while the event
// loop starts, after the window was shown: a file that comes before that,
// or with the events already queued then, still counts as the start-up
// file. Any later one is opened as "load from computer" opens a file.
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace bq {

class FileOpenEvents : public QObject {
    Q_OBJECT
public:
    using Open = std::function<void(const QString &path)>;
    // Watches the application's events from now on, for as long as it lives.
    FileOpenEvents(Open atStart, Open whileRunning, QObject *parent);

    // Start-up has shown its image: what came until now, or comes with the
    // events queued now, is opened in its place; anything later is a load.
    void startUpShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openHeld();

    Open atStart;
    Open whileRunning;
    bool running = false;
    // The last file handed over and not yet opened: several at once (a
    // selection in Finder) would each replace the one before.
    QString held;
    // While a box or a transfer's progress is open, the file waits for it.
    QTimer retry;
};

} // namespace bq
