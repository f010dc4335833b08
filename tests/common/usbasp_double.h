#pragma once
// The simulated USBasp (tests/sim/usbasp_sim, BQ_USBASP_LIB) for tests that
// run the real avrdude with the editor's default programmer options
// (-c usbasp -P usb). It lives in a test's folder: the chip's EEPROM and
// flash, the counts of EEPROM bytes and pages written, and bin/avrdude, a
// two-line script that starts /usr/bin/avrdude with the simulated USB bus
// preloaded. Only that avrdude sees LD_PRELOAD; the test process (which may
// run under AddressSanitizer) never does.
#include "image_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

namespace bq::test {

class UsbaspDouble {
public:
    explicit UsbaspDouble(const QString &folder)
        : eeprom(folder + QStringLiteral("/usbasp-eeprom.bin")), flash(folder + QStringLiteral("/usbasp-flash.bin")),
          writtenFile(folder + QStringLiteral("/usbasp-written")), pagesFile(folder + QStringLiteral("/usbasp-pages")),
          binFolder(folder + QStringLiteral("/bin")), avrdude(binFolder + QStringLiteral("/avrdude"))
    {
    }

    // The chip holds `content`; `fault` is one of BQ_USBASP_FAULT's modes
    // ("" for none) and `settings` more NAME=VALUE for the double. False
    // when the files could not be written.
    bool plugIn(const QByteArray &content, const QString &fault = {}, const QStringList &settings = {})
    {
        QFile::remove(flash);
        QFile::remove(writtenFile);
        QFile::remove(pagesFile);
        QStringList lines{"#!/bin/sh"};
        const QStringList all = QStringList{"BQ_USBASP_EEPROM=" + eeprom, "BQ_USBASP_FLASH=" + flash,
                                            "BQ_USBASP_WRITTEN=" + writtenFile, "BQ_USBASP_PAGES=" + pagesFile,
                                            "BQ_USBASP_FAULT=" + fault, QStringLiteral("LD_PRELOAD=" BQ_USBASP_LIB)}
            + settings;
        for (const QString &s : all)
            lines << QStringLiteral("export %1=%2").arg(s.section(QLatin1Char('='), 0, 0), quoted(s.section(QLatin1Char('='), 1)));
        lines << QStringLiteral("exec /usr/bin/avrdude \"$@\"");
        return QDir().mkpath(binFolder) && fixture::writeFile(eeprom, content)
            && fixture::writeFile(avrdude, lines.join(QLatin1Char('\n')).toUtf8() + '\n')
            && QFile::setPermissions(avrdude, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                  | QFile::ExeOther);
    }

    QByteArray eepromNow() const { return fixture::readFile(eeprom); }
    // EEPROM bytes the chip has written, and the pages they fell in (a page
    // counted once per request that wrote into it).
    int written() const { return fixture::readFile(writtenFile).trimmed().toInt(); }
    int pages() const { return fixture::readFile(pagesFile).trimmed().toInt(); }

    const QString eeprom, flash, writtenFile, pagesFile, binFolder, avrdude;

private:
    static QString quoted(QString text)
    {
        return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
    }
};

} // namespace bq::test
