#pragma once
// Starting the programs that reach the controller, behind one small
// interface so tests can record what each system would start instead.
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

namespace bq {

struct Launch {
    QString program;
    QStringList arguments;
    // A run that shows no progress for this long (prints nothing, or only
    // complaints) is ended; 0 waits for ever.
    int stallSeconds = 0;
    // Where the program starts; "" for the editor's own working folder.
    QString workingFolder;
    bool operator==(const Launch &o) const
    {
        return program == o.program && arguments == o.arguments && stallSeconds == o.stallSeconds
            && workingFolder == o.workingFolder;
    }
};

struct RunResult {
    enum Ending { Exited, FailedToStart, Crashed, Stalled, Cancelled };
    Ending ending = Exited;
    int exitCode = 0;
    QString output; // stdout and stderr as they came
    bool succeeded() const { return ending == Exited && exitCode == 0; }
};

class ProgramRunner : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts the program and returns when it has ended. The event loop keeps
    // running meanwhile, so the window keeps painting.
    virtual RunResult run(const Launch &launch) = 0;
    // Lets `seconds` pass, the event loop running.
    virtual void pause(int seconds) = 0;
    // Ends the current run, which then reports Cancelled.
    virtual void cancel() = 0;

signals:
    // avrdude's own progress bar: its phase ("Reading", "Writing") and percent.
    void progress(const QString &phase, int percent);
};

// Runs programs with QProcess.
class ProcessRunner : public ProgramRunner {
    Q_OBJECT
public:
    using ProgramRunner::ProgramRunner;
    RunResult run(const Launch &launch) override;
    void pause(int seconds) override;
    void cancel() override;

private:
    QProcess *current = nullptr;
    bool cancelRequested = false;
};

// Follows avrdude's progress bars ("Reading | ####... | 100%", one '#' per
// 2 %) in its output as it arrives, in chunks cut anywhere.
class ProgressParser {
public:
    // Returns true when phase or percent changed.
    bool feed(const QString &chunk);
    QString phase;
    int percent = 0;

private:
    QString pending; // text of the current line up to the bar
    bool inBar = false;
};

// Tells progress from complaints in a program's output, in chunks cut
// anywhere: a line that is not an error, a warning or a timeout is progress
// (a moving bar is ProgressParser's). A programmer gone in the middle of a
// write makes avrdude retry byte by byte with an error line each, for hours;
// the watchdog counts only progress, so it ends such a run.
class ProgressWatch {
public:
    // Returns true when the chunk shows progress.
    bool feed(const QString &chunk);

private:
    QString line; // the current line so far
};

// The last `count` non-empty lines of a program's output, for messages.
QString lastLines(const QString &output, int count = 6);

} // namespace bq
