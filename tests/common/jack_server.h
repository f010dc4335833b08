#pragma once
// A JACK server of the test's own: jackd with its dummy driver (no sound
// card), under a name no other run uses, so tests in parallel never meet.
// While it lives, JACK_DEFAULT_SERVER names it for this process (its RtMidi
// clients) and for the children started with environment().
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QUuid>

#include <signal.h>
#include <sys/prctl.h>

class JackServer {
public:
    JackServer()
    {
        name_ = QStringLiteral("bq-test-%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        previous_ = qgetenv("JACK_DEFAULT_SERVER");
        hadPrevious_ = qEnvironmentVariableIsSet("JACK_DEFAULT_SERVER");
        qputenv("JACK_DEFAULT_SERVER", name_.toUtf8());
        qputenv("JACK_NO_START_SERVER", "1");
        if (QStandardPaths::findExecutable(QStringLiteral("jackd")).isEmpty()) {
            problem_ = QStringLiteral("jackd is not installed (tools/install-deps.sh brings it)");
            return;
        }
        // A short period keeps the server's own delay below what is measured.
        process_.setProcessChannelMode(QProcess::MergedChannels);
        // A test ended by its time limit takes its server with it: a dummy
        // server left running would keep a core busy with its cycles.
        process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        process_.start(QStringLiteral("jackd"), {QStringLiteral("--no-realtime"),
                                                 QStringLiteral("-n"), name_,
                                                 QStringLiteral("-d"), QStringLiteral("dummy"), QStringLiteral("-r"),
                                                 QStringLiteral("48000"), QStringLiteral("-p"), QStringLiteral("128")});
        if (!process_.waitForStarted(10000)) {
            problem_ = QStringLiteral("jackd did not start: ") + process_.errorString();
            return;
        }
        QProcess wait;
        wait.start(QStringLiteral("jack_wait"), {QStringLiteral("-s"), name_, QStringLiteral("-w"),
                                                 QStringLiteral("-t"), QStringLiteral("60")});
        if (!wait.waitForFinished(70000) || wait.exitCode() != 0 || process_.state() != QProcess::Running)
            problem_ = QStringLiteral("jackd %1 did not come up: %2")
                           .arg(name_, QString::fromLocal8Bit(process_.readAll()));
    }

    ~JackServer()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(10000)) {
                process_.kill();
                process_.waitForFinished(5000);
            }
        }
        if (hadPrevious_)
            qputenv("JACK_DEFAULT_SERVER", previous_);
        else
            qunsetenv("JACK_DEFAULT_SERVER");
    }

    JackServer(const JackServer &) = delete;
    JackServer &operator=(const JackServer &) = delete;

    bool ready() const { return problem_.isEmpty(); }
    QString problem() const { return problem_; }
    QString name() const { return name_; }

    // For a child program: this server, and never one started by the child.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("JACK_DEFAULT_SERVER"), name_);
        env.insert(QStringLiteral("JACK_NO_START_SERVER"), QStringLiteral("1"));
        return env;
    }

private:
    QString name_;
    QString problem_;
    QByteArray previous_;
    bool hadPrevious_ = false;
    QProcess process_;
};
