#pragma once
// Which programmer avrdude is told to use. In order: the environment
// variable BQ_PROGRAMMER when it holds avrdude options (for an Arduino as ISP
// on COM3: "-c stk500v1 -P COM3 -b 19200"; the Windows scripts read the same
// variable), else the choice the user made in the Programmer dialog, else a
// USBasp on USB. The window and the command line take it from here, so they
// agree; the command line's -c/-P/-b still win over all three.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QSettings;

namespace bq {

// The words of BQ_PROGRAMMER, split as a shell splits them (quotes group,
// nothing is expanded); no value when it is unset or blank.
std::optional<QStringList> programmerFromEnvironment();
// The same rule for a given text, so it can be checked without the environment.
std::optional<QStringList> programmerOptions(const QString &text);

// A programmer avrdude knows, as the dialog offers it.
struct ProgrammerKind {
    QString id;    // avrdude's -c name
    QString label; // what the user sees
    bool serial;   // on a serial (COM) port, else on USB
    int baud;      // the usual baud rate; 0 where none applies
};
// The common ISP programmers, the USBasp first.
const std::vector<ProgrammerKind> &commonProgrammers();
const ProgrammerKind *programmerKind(const QString &id);

struct ProgrammerChoice {
    QString id = QStringLiteral("usbasp");
    QString port; // serial programmers only
    int baud = 0; // serial programmers only; 0 for avrdude's own
    bool operator==(const ProgrammerChoice &o) const { return id == o.id && port == o.port && baud == o.baud; }
};
// -c id -P port|usb [-b baud].
QStringList programmerArguments(const ProgrammerChoice &choice);

// The user's remembered choice; the USBasp when none (or an unknown one) is stored.
ProgrammerChoice rememberedProgrammer(const QSettings &settings);
void rememberProgrammer(QSettings &settings, const ProgrammerChoice &choice);
// This user's own settings (the registry on Windows, a file elsewhere).
std::unique_ptr<QSettings> userSettings();

// The avrdude options that apply now: BQ_PROGRAMMER, else the remembered choice.
QStringList programmerInUse(const QSettings &settings);

} // namespace bq
