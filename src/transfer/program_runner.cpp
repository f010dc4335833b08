/*
 * Runs one child process to its end inside a nested event loop, so the calling thread keeps
 * handling events. Each chunk of output is added to the result and goes through two parsers,
 * ProgressParser for a bar's phase and percent and ProgressWatch for finished lines; progress seen
 * by either restarts the stall timer. A stall or cancel() kills the process, and the finished
 * handler then settles the ending and leaves the loop.
 */
#include "program_runner.h"

#include <QEventLoop>
#include <QProcess>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>

namespace bq {

RunResult ProcessRunner::run(const Launch &launch)
{
    QProcess process;
    process.setProgram(launch.program);
    process.setArguments(launch.arguments);
    if (!launch.workingFolder.isEmpty())
        process.setWorkingDirectory(launch.workingFolder);
    process.setProcessChannelMode(QProcess::MergedChannels);

    RunResult result;
    QEventLoop loop;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    watchdog.setInterval(launch.stallSeconds * 1000);
    ProgressParser parser;
    ProgressWatch watch;

    // Returns true when the output showed progress: a bar moved, or a line
    // came that is not a complaint.
    const auto takeOutput = [&] {
        const QString chunk = QString::fromLocal8Bit(process.readAll());
        result.output += chunk;
        const bool barMoved = parser.feed(chunk);
        if (barMoved)
            emit progress(parser.phase, parser.percent);
        // watch.feed stands first so that it sees every chunk; after a true barMoved, || would
        // skip it and its unfinished line would lose text.
        return watch.feed(chunk) || barMoved;
    };
    connect(&process, &QProcess::readyRead, &loop, [&] {
        if (takeOutput() && launch.stallSeconds > 0)
            watchdog.start();
    });
    connect(&watchdog, &QTimer::timeout, &loop, [&] {
        // Set before kill(), so the finished handler no longer finds Exited and does not relabel
        // the stall as a crash.
        result.ending = RunResult::Stalled;
        process.kill();
    });
    connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        // No finished signal follows a failed start, so this branch has to leave the loop itself.
        if (error == QProcess::FailedToStart) {
            result.ending = RunResult::FailedToStart;
            result.output += process.errorString();
            loop.quit();
        }
    });
    connect(&process, &QProcess::finished, &loop, [&](int code, QProcess::ExitStatus status) {
        // The last lines may arrive together with the end of the run.
        takeOutput();
        // Tested before the crash case, because a killed process can also be reported as
        // CrashExit.
        if (result.ending == RunResult::Exited && cancelRequested)
            result.ending = RunResult::Cancelled;
        if (result.ending == RunResult::Exited && status == QProcess::CrashExit)
            result.ending = RunResult::Crashed;
        result.exitCode = code;
        loop.quit();
    });

    // Lets cancel() reach the process while the loop runs, and puts the earlier pointer back
    // before this local process is gone.
    QScopedValueRollback<QProcess *> running(current, &process);
    cancelRequested = false;
    process.start();
    if (launch.stallSeconds > 0)
        watchdog.start();
    // A start failure may already have been reported inside start().
    if (result.ending != RunResult::FailedToStart)
        loop.exec();
    return result;
}

void ProcessRunner::pause(int seconds)
{
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
}

void ProcessRunner::cancel()
{
    if (!current)
        return;
    cancelRequested = true;
    current->kill();
}

namespace {

bool isComplaint(const QString &line)
{
    static const QLatin1String words[] = {QLatin1String("error"), QLatin1String("warning"),
                                          QLatin1String("timed out"), QLatin1String("not responding"),
                                          QLatin1String("not in sync")};
    return std::any_of(std::begin(words), std::end(words),
                       [&](QLatin1String word) { return line.contains(word, Qt::CaseInsensitive); });
}

} // namespace

// The unfinished line is kept between calls, so a line split over chunks is judged whole: "err"
// followed by "or\n" is a complaint, not progress. Blank lines count for nothing.
bool ProgressWatch::feed(const QString &chunk)
{
    bool progressed = false;
    for (const QChar c : chunk) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            progressed = progressed || (!line.trimmed().isEmpty() && !isComplaint(line));
            line.clear();
            continue;
        }
        line += c;
    }
    return progressed;
}

bool ProgressParser::feed(const QString &chunk)
{
    const QString oldPhase = phase;
    const int oldPercent = percent;
    for (const QChar c : chunk) {
        if (inBar) {
            // Each # is worth 2 percent: 25 of them give 50, and from 50 on the value stays at
            // 100.
            if (c == QLatin1Char('#'))
                percent = qMin(100, percent + 2);
            else if (c == QLatin1Char('|') || c == QLatin1Char('\n'))
                inBar = false;
            continue;
        }
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            pending.clear();
            continue;
        }
        pending += c;
        // A bar starts a line with one word: "Reading | ".
        if (pending.endsWith(QLatin1String(" | "))) {
            // "Reading | " leaves "Reading" and opens a bar; "a b | " fails on its inner space,
            // and pending goes on growing until the line ends.
            const QString word = pending.chopped(3).trimmed();
            const bool oneWord = !word.isEmpty()
                && std::all_of(word.begin(), word.end(), [](QChar ch) { return ch.isLetter(); });
            if (oneWord) {
                pending.clear();
                phase = word;
                percent = 0;
                inBar = true;
            }
        }
    }
    return phase != oldPhase || percent != oldPercent;
}

QString lastLines(const QString &output, int count)
{
    QStringList lines;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    // With 5 lines and a count of 2, mid(3) keeps the last two; with fewer lines than count, qMax
    // starts at 0 and keeps them all.
    return lines.mid(qMax(0, lines.size() - count)).join(QLatin1Char('\n'));
}

} // namespace bq
