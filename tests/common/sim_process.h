#pragma once
// The simulated controller (tests/sim/stk500_sim, BQ_SIM) on a pseudo-terminal,
// for tests that run the real avrdude against it: its EEPROM and the count of
// EEPROM bytes it has written are files in the test's folder.
#include "image_fixture.h"

#include <QProcess>
#include <QStringList>

namespace bq::test {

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

} // namespace bq::test
