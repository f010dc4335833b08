/*
 * Works out the words that tell avrdude which programmer to use, and keeps the user's choice in
 * QSettings between runs. programmerInUse ties the parts together: words from the environment are
 * returned as they stand, and without them the stored choice is read, checked against the table of
 * common programmers and turned into arguments. Reading and writing share the same three keys, so
 * a change to one side has to be made on the other too.
 */
#include "programmer_options.h"

#include <QProcess>
#include <QSettings>

namespace bq {

namespace {

const QString kId = QStringLiteral("programmer/id");
const QString kPort = QStringLiteral("programmer/port");
const QString kBaud = QStringLiteral("programmer/baud");

} // namespace

std::optional<QStringList> programmerOptions(const QString &text)
{
    // Blank text splits into an empty list, which counts as unset. The words themselves are not
    // checked, so a value holding only "-c" still takes precedence over the stored choice.
    const QStringList words = QProcess::splitCommand(text);
    if (words.isEmpty())
        return std::nullopt;
    return words;
}

std::optional<QStringList> programmerFromEnvironment()
{
    return programmerOptions(qEnvironmentVariable("BQ_PROGRAMMER"));
}

const std::vector<ProgrammerKind> &commonProgrammers()
{
    // Built on the first call and not changed afterwards, so the pointers programmerKind hands out
    // into it stay valid.
    static const std::vector<ProgrammerKind> kinds{
        {QStringLiteral("usbasp"), QStringLiteral("USBasp"), false, 0},
        {QStringLiteral("stk500v1"), QStringLiteral("Arduino as ISP"), true, 19200},
        {QStringLiteral("usbtiny"), QStringLiteral("USBtinyISP"), false, 0},
        {QStringLiteral("avrispmkII"), QStringLiteral("AVRISP mkII"), false, 0},
        {QStringLiteral("stk500v2"), QStringLiteral("STK500 or AVRISP on a serial port"), true, 115200},
    };
    return kinds;
}

const ProgrammerKind *programmerKind(const QString &id)
{
    for (const ProgrammerKind &kind : commonProgrammers())
        if (kind.id == id)
            return &kind;
    return nullptr;
}

QStringList programmerArguments(const ProgrammerChoice &choice)
{
    const ProgrammerKind *kind = programmerKind(choice.id);
    // An id outside the table is treated as a USB programmer, and its port and baud are left out.
    // So stk500v1 on COM3 at 19200 gives "-c stk500v1 -P COM3 -b 19200", while usbasp gives "-c
    // usbasp -P usb".
    const bool serial = kind && kind->serial;
    QStringList words{QStringLiteral("-c"), choice.id, QStringLiteral("-P"),
                      serial ? choice.port : QStringLiteral("usb")};
    if (serial && choice.baud > 0)
        words << QStringLiteral("-b") << QString::number(choice.baud);
    return words;
}

ProgrammerChoice rememberedProgrammer(const QSettings &settings)
{
    ProgrammerChoice choice;
    const QString id = settings.value(kId).toString();
    const ProgrammerKind *kind = programmerKind(id);
    if (!kind)
        return choice;
    choice.id = id;
    if (kind->serial) {
        choice.port = settings.value(kPort).toString();
        // Without a stored rate the usual one of this kind applies. A stored value that is no
        // number becomes 0, and programmerArguments then leaves out -b.
        choice.baud = settings.value(kBaud, kind->baud).toInt();
        // A serial programmer without its port cannot be reached: the default stays.
        if (choice.port.isEmpty())
            return {};
    }
    return choice;
}

void rememberProgrammer(QSettings &settings, const ProgrammerChoice &choice)
{
    settings.setValue(kId, choice.id);
    settings.setValue(kPort, choice.port);
    settings.setValue(kBaud, choice.baud);
    // Writes the three values out now instead of at some later turn of the event loop.
    settings.sync();
}

std::unique_ptr<QSettings> userSettings()
{
    return std::make_unique<QSettings>(QSettings::UserScope, QStringLiteral("Brisko Quarnel"),
                                       QStringLiteral("brisko-quarnel"));
}

QStringList programmerInUse(const QSettings &settings)
{
    if (const std::optional<QStringList> fromEnvironment = programmerFromEnvironment())
        return *fromEnvironment;
    return programmerArguments(rememberedProgrammer(settings));
}

} // namespace bq
