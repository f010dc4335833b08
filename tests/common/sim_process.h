#pragma once
// The simulated controller (tests/sim/stk500_sim, BQ_SIM) on a pseudo-terminal,
// for tests that run the real avrdude against it: its EEPROM and the count of
// EEPROM bytes it has written are files in the test's folder.
#include "image_fixture.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <QStringList>

namespace bq::test {

#ifndef Q_OS_WIN
class SimProcess {
public:
    explicit SimProcess(const QString &folder)
        : link(folder + QStringLiteral("/tty")), eeprom(folder + QStringLiteral("/eeprom.bin")),
          flash(folder + QStringLiteral("/flash.bin")), writtenFile(folder + QStringLiteral("/written"))
    {
    }
    ~SimProcess()
    {
        process.terminate();
        process.waitForFinished(5000);
    }
    // Starts it holding `content`; false when it did not come up.
    bool start(const QByteArray &content, const QStringList &extra = {})
    {
        if (!fixture::writeFile(eeprom, content))
            return false;
        process.start(QStringLiteral(BQ_SIM), QStringList{"--link", link, "--eeprom", eeprom, "--flash-out", flash,
                                                          "--written", writtenFile} + extra);
        QByteArray out;
        while (!out.contains("ready\n") && process.waitForReadyRead(5000))
            out += process.readAllStandardOutput();
        return out.contains("ready\n");
    }
    QByteArray eepromNow() const { return fixture::readFile(eeprom); }
    // EEPROM bytes written since the start.
    int written() const { return fixture::readFile(writtenFile).trimmed().toInt(); }

    const QString link, eeprom, flash, writtenFile;
    QProcess process;
};
#else
// Under Wine the simulator is a Linux program a Windows test cannot start:
// tests/windows/sim_broker.sh (started by make test-windows) starts it when
// asked, in its own folder (BQ_SIM_BROKER), and maps its pseudo-terminal to
// the COM port it names there. The test asks through files in that folder.
class SimProcess {
public:
    explicit SimProcess(const QString &)
        : folder(qEnvironmentVariable("BQ_SIM_BROKER")), link(fixture::readFile(folder + QStringLiteral("/port")).trimmed()),
          eeprom(folder + QStringLiteral("/eeprom.bin")), flash(folder + QStringLiteral("/flash.bin")),
          writtenFile(folder + QStringLiteral("/written"))
    {
    }
    // The broker serves every object: only the one that started the
    // simulator stops it (one made just for its setup must not).
    ~SimProcess()
    {
        if (started)
            ask(QStringLiteral("stop"), {}, QStringLiteral("stopped"));
    }
    bool start(const QByteArray &content, const QStringList &extra = {})
    {
        if (folder.isEmpty() || link.isEmpty() || !fixture::writeFile(eeprom, content))
            return false;
        started = true;
        return ask(QStringLiteral("start"), extra, QStringLiteral("ready"));
    }
    QByteArray eepromNow() const { return fixture::readFile(eeprom); }
    int written() const { return fixture::readFile(writtenFile).trimmed().toInt(); }

    const QString folder, link, eeprom, flash, writtenFile;

private:
    bool started = false;
    // Writes the request (its arguments one a line) and waits for the answer file.
    bool ask(const QString &request, const QStringList &arguments, const QString &answer) const
    {
        if (folder.isEmpty())
            return false;
        const QString answerFile = folder + QLatin1Char('/') + answer;
        QFile::remove(answerFile);
        const QString pending = folder + QLatin1Char('/') + request + QStringLiteral(".new");
        if (!fixture::writeFile(pending, arguments.join(QLatin1Char('\n')).toUtf8())
            || !QFile::rename(pending, folder + QLatin1Char('/') + request))
            return false;
        for (int waited = 0; waited < 300; ++waited) {
            if (QFile::exists(answerFile))
                return true;
            QThread::msleep(100);
        }
        return false;
    }
};
#endif

} // namespace bq::test
