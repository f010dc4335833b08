/*
 * Reads, writes and verifies a controller's EEPROM and flashes its firmware by running avrdude
 * through a replaceable runner and turning each result into an Outcome with a message for the
 * user. A send without `full` reads the chip first, compares it with the new image in a SendPlan,
 * writes through the exchange file and compares a read-back with the image. A firmware update
 * saves the EEPROM to a backup, flashes, then reads the EEPROM again to see whether the contents
 * survived. The entry points share `busy_`, `diagnosis_` and the files in the exchange folder, so
 * they are meant to run one after another. `readBeforeWrite_` carries the text of the first read
 * to the `aboutToWrite` signal, which is why `readBeforeSend` has to come before `writeAndVerify`
 * in a send done in two steps.
 */
#include "device_transfer.h"
#include "eeprom_content.h"
#include "programmer_options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace bq {

namespace {

// The image to write and the read-back lie in the same folder during one avrdude run, so they need
// different names or the second operation would overwrite the first one's file.
const QString kExchangeName = QStringLiteral("temp.hex");
// What a send reads back to check every byte.
const QString kReadBackName = QStringLiteral("readback.hex");
// Lets a file name be appended directly: "/home/u" becomes "/home/u/", while "/home/u/" stays as
// it is and gets no double slash.
QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

Outcome makeFolder(const QString &folder, const QString &what)
{
    // mkpath also returns true when the folder already exists, so this can be called before each
    // operation.
    if (QDir().mkpath(folder))
        return Outcome::success();
    return Outcome::failure(QStringLiteral("The folder for %1 could not be created:\n%2").arg(what, folder));
}

// Puts the way a run ended into words. Only an ordinary exit leaves the switch and reports its
// code; the other endings return earlier because they have no exit code worth showing. There is no
// default branch, so a compiler that checks enum switches can point out an ending added later.
QString reason(const RunResult &result, const Launch &launch)
{
    switch (result.ending) {
    case RunResult::FailedToStart:
        return QStringLiteral("avrdude could not be started (%1). Is it installed?").arg(launch.program);
    case RunResult::Stalled:
        return QStringLiteral("avrdude showed no progress for %1 seconds and was stopped. "
                              "Is Tavik connected and switched on?")
            .arg(launch.stallSeconds);
    case RunResult::Cancelled:
        return QStringLiteral("Cancelled.");
    case RunResult::Crashed:
        return QStringLiteral("avrdude stopped unexpectedly.");
    case RunResult::Exited:
        break;
    }
    return QStringLiteral("avrdude reported an error (exit code %1).").arg(result.exitCode);
}

// The avrdude in avr/bin/ beside the program (on macOS inside the bundle,
// Contents/MacOS/avr/bin/), with its configuration, when both are there;
// the programmer from BQ_PROGRAMMER, else the user's remembered choice.
void useShippedAvrdude(const QString &programDir, AvrdudeCommand &avrdude)
{
#ifdef Q_OS_WIN
    const QString program = QStringLiteral("avrdude.exe");
#else
    const QString program = QStringLiteral("avrdude");
#endif
    const QString shipped = programDir + QStringLiteral("/avr/bin/");
    // Program and configuration are taken together or not at all, because a configuration file
    // from another avrdude release may not suit the program. When either is missing, the command
    // keeps the program and configuration it already had; the programmer is set in both cases.
    if (QFileInfo::exists(shipped + program) && QFileInfo::exists(shipped + QStringLiteral("avrdude.conf"))) {
        avrdude.program = shipped + program;
        avrdude.config = shipped + QStringLiteral("avrdude.conf");
    }
    avrdude.programmer = programmerInUse(*userSettings());
}

} // namespace

DeviceSetup DeviceSetup::forThisSystem(const QString &programDir)
{
    DeviceSetup s;
    // writableLocation returns an empty string when the system has no such place, so both folders
    // fall back to somewhere under the home folder. Without that, withSlash would turn the empty
    // name into the file system root.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    s.backupFolder = documents;
    // A per-user folder: a shared one (or the program's own, which an
    // installed program's users may not write) would let another user swap
    // the file, or fail.
    s.exchangeFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (s.exchangeFolder.isEmpty())
        s.exchangeFolder = QDir::homePath() + QStringLiteral("/.brisko-quarnel");
    useShippedAvrdude(programDir, s.avrdude);
#ifdef Q_OS_WIN
    // Setting this function is what switches on the driver advice in withDriverAdvice; on other
    // systems it stays empty and the advice is skipped.
    s.usbDevices = enumerateUsbasps;
    s.plainNames = true;
#endif
    return s;
}

DeviceTransfer::DeviceTransfer(const DeviceSetup &s, QObject *parent)
    : QObject(parent), setup(s), runner_(std::make_unique<ProcessRunner>())
{
}

DeviceTransfer::~DeviceTransfer() = default;

// The old runner is destroyed here, so this must not be called while `busy()` is true: the run in
// progress would lose the object it is executing in.
void DeviceTransfer::setRunner(std::unique_ptr<ProgramRunner> runner) { runner_ = std::move(runner); }

QString DeviceTransfer::exchangeFile() const { return withSlash(setup.exchangeFolder) + kExchangeName; }

// The time is written with hyphens, 14:07:09 as 14-07-09, because Windows does not allow colons in
// file names. The name is only as fine as one second, so two calls with times in the same second
// give the same path.
QString DeviceTransfer::backupFile(const QDateTime &when) const
{
    return withSlash(setup.backupFolder) + QStringLiteral("Tavik settings backup ")
        + when.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")) + QStringLiteral(".hex");
}

Outcome DeviceTransfer::removeExchangeFile() const
{
    // A file left from an earlier read or send must never pass for a fresh read.
    QFile file(exchangeFile());
    // A file that is not there counts as removed; only one that exists and resists deletion is a
    // failure.
    if (!file.exists() || file.remove())
        return Outcome::success();
    return Outcome::failure(
        QStringLiteral("The old exchange file could not be removed:\n%1\n\n%2").arg(exchangeFile(), file.errorString()));
}

Outcome DeviceTransfer::exchangeFolderReady() const
{
    if (const Outcome folder = makeFolder(setup.exchangeFolder, QStringLiteral("the exchange file")); !folder.ok)
        return folder;
    // A folder that exists may still refuse new files (permissions, a full
    // disk); avrdude would then fail after the chip was already touched.
    QTemporaryFile probe(withSlash(setup.exchangeFolder) + QStringLiteral("probe-XXXXXX"));
    if (probe.open())
        return Outcome::success();
    return Outcome::failure(QStringLiteral("The folder for the exchange file cannot be written, so nothing was run:\n%1\n\n%2")
                                .arg(QDir::toNativeSeparators(setup.exchangeFolder), probe.errorString()));
}

// All the runs that touch the chip pass through here, so the progress display hears of each step
// before it starts. With plain names the arguments are built later, from the staged file names;
// otherwise the operations go to avrdude with their real paths.
RunResult DeviceTransfer::avrdude(const QList<FileOperation> &operations, const QString &step)
{
    emit stepStarted(step);
    Launch l = directLaunch();
    if (setup.plainNames)
        return avrdudeWithPlainNames(l, operations);
    l.arguments = avrdudeArguments(setup.avrdude, operationsAsGiven(operations));
    return runner_->run(l);
}

namespace {

constexpr QFileDevice::Permissions kOwnersToChange = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Removes a copy; one of a read-only file is read-only too, which Windows
// would not delete.
void removeCopy(const QString &path)
{
    // The owner's rights are added to the existing ones rather than replacing them. Both results
    // are ignored: if the file is still there, the copy that follows fails and reports it.
    QFile::setPermissions(path, QFile::permissions(path) | kOwnersToChange);
    QFile::remove(path);
}

// Copies a file into the exchange folder, or a copy out of it to its real
// place; the reason when it could not.
QString copyOver(const FileCopy &copy, bool intoExchange)
{
    if (intoExchange)
        removeCopy(copy.to);
    else
        QFile::remove(copy.to);
    QFile from(copy.from);
    if (from.copy(copy.to)) {
        // The copy inherits the source's permissions, so one made from a read-only file is opened
        // up here for the later steps and the clean-up.
        if (intoExchange)
            QFile::setPermissions(copy.to, QFile::permissions(copy.to) | kOwnersToChange);
        return QString();
    }
    return QStringLiteral("%1 could not be copied to %2: %3")
        .arg(QDir::toNativeSeparators(copy.from), QDir::toNativeSeparators(copy.to), from.errorString());
}

} // namespace

// Runs avrdude on copies: the files it reads are copied into the exchange folder first, and the
// files it writes are copied out afterwards. The copies are removed on each way out, whether the
// run took place or not.
RunResult DeviceTransfer::avrdudeWithPlainNames(Launch launch, const QList<FileOperation> &operations)
{
    const StagedRun staged = stageInFolder(setup.exchangeFolder, setup.avrdude.config, operations);
    const auto removeCopies = [&] {
        for (const QString &name : staged.leftovers)
            removeCopy(QDir(setup.exchangeFolder).filePath(name));
    };
    // Told as avrdude's own last line, so the caller's message says what failed.
    const auto notRun = [&](const QString &why) {
        removeCopies();
        // An ordinary exit with code 1 makes `succeeded()` false, so callers treat a failed copy
        // like a failed avrdude run, and runFailure finds the reason in the output.
        return RunResult{RunResult::Exited, 1, why};
    };
    if (!QDir().mkpath(setup.exchangeFolder))
        return notRun(QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(setup.exchangeFolder)));
    for (const FileCopy &copy : staged.before)
        if (const QString why = copyOver(copy, true); !why.isEmpty())
            return notRun(why);
    // The configuration is changed on a copy of the command, because the staged name is only valid
    // for this run and `setup` must keep the real path.
    AvrdudeCommand command = setup.avrdude;
    command.config = staged.config;
    launch.arguments = avrdudeArguments(command, staged.operations);
    launch.workingFolder = setup.exchangeFolder;
    RunResult result = runner_->run(launch);
    // What avrdude wrote reaches its real place, or the run did not succeed:
    // a firmware update must not go on without its backup.
    for (const FileCopy &copy : staged.after) {
        // A run that failed early may not have written its file, so there is nothing to bring
        // over, and the run's own error should be the one reported.
        if (!QFileInfo::exists(copy.from))
            continue;
        // Only a run that had succeeded is turned into a failure here; one that had already failed
        // keeps its own exit code and output.
        if (const QString why = copyOver(copy, false); !why.isEmpty() && result.succeeded()) {
            result.exitCode = 1;
            result.output += QLatin1Char('\n') + why;
        }
    }
    removeCopies();
    return result;
}

namespace {

// avrdude could not reach a USBasp: where Windows lists its devices, they
// say whether it is missing, lacks a usable driver or is held elsewhere.
Diagnosis withDriverAdvice(const Diagnosis &found, const DeviceSetup &setup)
{
    static const QList<Finding> unreachable{Finding::NoProgrammer, Finding::NoAccess, Finding::ProgrammerBusy};
    // The checks go from left to right, and the first one also guards the call further down, since
    // calling an empty std::function throws. Findings unrelated to reaching the programmer, and
    // programmers other than a USBasp, keep the diagnosis they came with.
    if (!setup.usbDevices || !unreachable.contains(found.finding)
        || !setup.avrdude.programmer.contains(QStringLiteral("usbasp")))
        return found;
    static const QHash<int, Finding> findings{{DriverAdvice::NotPluggedIn, Finding::NoProgrammer},
                                              {DriverAdvice::NeedsDriver, Finding::NoAccess},
                                              {DriverAdvice::InUse, Finding::ProgrammerBusy}};
    const DriverAdvice advice = adviseUsbDriver(setup.usbDevices());
    // A verdict without an entry in the table keeps the original finding, but the sentence is
    // replaced in any case. The -1 means that no address is involved.
    return {findings.value(advice.verdict, found.finding), advice.sentence, false, -1};
}

} // namespace

// Replaces `diagnosis_` as well as building the message, so a caller that needs an earlier
// diagnosis must save it before another run can fail, as checkReadBack does.
QString DeviceTransfer::failed(const QString &what, const RunResult &result)
{
    diagnosis_ = withDriverAdvice(diagnose(result, probeUsb()), setup);
    const QString told = runFailure(what, result, directLaunch());
    return diagnosis_.sentence.isEmpty() ? told : diagnosis_.sentence + QStringLiteral("\n\n") + told;
}

Launch DeviceTransfer::directLaunch() const { return {setup.avrdude.program, {}, setup.stallSeconds}; }

// Returns nothing on other systems and for other programmers, so the diagnosis then rests on
// avrdude's result alone.
std::optional<UsbaspAccess> DeviceTransfer::probeUsb() const
{
#ifdef Q_OS_LINUX
    if (setup.avrdude.programmer.contains(QStringLiteral("usbasp")))
        return findUsbasp(setup.usb);
#endif
    return std::nullopt;
}

// Builds the text without touching `diagnosis_`, which lets checkReadBack describe a failed run
// after it has set a more exact diagnosis of its own.
QString runFailure(const QString &what, const RunResult &result, const Launch &launch)
{
    QString text = what + QStringLiteral("\n\n") + reason(result, launch);
    const QString lines = lastLines(result.output);
    if (!lines.isEmpty())
        text += QStringLiteral("\n\n") + lines;
    return text;
}

Outcome DeviceTransfer::readSettings()
{
    // The rollback puts back the previous value rather than false, so guards can be nested: when
    // readBeforeSend returns inside sendSettings, `busy_` is still true for the write that
    // follows.
    QScopedValueRollback<bool> guard(busy_, true);
    diagnosis_ = {};
    if (const Outcome folder = exchangeFolderReady(); !folder.ok)
        return folder;
    // Because the old file is gone before the run, the existence check in readDirectInto shows
    // that this run produced the file.
    if (const Outcome removed = removeExchangeFile(); !removed.ok)
        return removed;
    return readDirect();
}

Outcome DeviceTransfer::readDirect()
{
    return readDirectInto(exchangeFile(), QStringLiteral("Reading the settings from Tavik"),
                          QStringLiteral("Reading from Tavik failed; nothing was changed."));
}

Outcome DeviceTransfer::readDirectInto(const QString &file, const QString &step, const QString &failedWhat)
{
    const RunResult result = avrdude({{QStringLiteral("eeprom"), QLatin1Char('r'), file}}, step);
    if (!result.succeeded())
        return Outcome::failure(failed(failedWhat, result));
    // An exit code of zero is not enough: without this check the caller would go on to open a file
    // that does not exist.
    if (!QFileInfo::exists(file))
        return Outcome::failure(QStringLiteral("avrdude reported success but left no file at\n%1").arg(file));
    return Outcome::success();
}

Outcome DeviceTransfer::sendSettings(const HexImage &image, bool full)
{
    QScopedValueRollback<bool> guard(busy_, true);
    diagnosis_ = {};
    return sendDirect(QByteArray::fromStdString(image.toText()), full, QStringLiteral("Sending to Tavik failed."),
                      QLatin1String(kReadBeforeSendFailed));
}

// Shared by sendSettings and restoreSettings, which differ in the wording of their failures. A
// full send plans without reading the chip, while any other send gets its plan from
// readBeforeSend. A plan with nothing to send ends as a success before the chip is written.
Outcome DeviceTransfer::sendDirect(const QByteArray &hexText, bool full, const QString &failedWhat,
                                   const QString &readFailedWhat)
{
    SendPlan plan;
    if (full) {
        const std::optional<EepromImage> image = eepromImage(hexText, kEepromSize);
        if (!image)
            return Outcome::failure(QStringLiteral("This is not an image of Tavik's EEPROM; nothing was sent."));
        plan = planSend(*image, hexText, QByteArray());
        // Drops the text of an earlier send, which writeAndVerify would otherwise announce as what
        // the chip held just before this write.
        readBeforeWrite_.clear();
        if (const Outcome folder = exchangeFolderReady(); !folder.ok)
            return folder;
    } else if (const Outcome read = readBeforeSend(hexText, plan, readFailedWhat); !read.ok) {
        return read;
    }
    if (plan.nothingToSend())
        return {true, QLatin1String(kTavikAlreadyHolds)};
    return writeAndVerify(plan, full, failedWhat);
}

Outcome DeviceTransfer::readBeforeSend(const QByteArray &hexText, SendPlan &plan, const QString &failedWhat)
{
    QScopedValueRollback<bool> guard(busy_, true);
    diagnosis_ = {};
    const std::optional<EepromImage> image = eepromImage(hexText, kEepromSize);
    if (!image)
        return Outcome::failure(QStringLiteral("This is not an image of Tavik's EEPROM; nothing was sent."));
    if (const Outcome folder = exchangeFolderReady(); !folder.ok)
        return folder;
    if (const Outcome removed = removeExchangeFile(); !removed.ok)
        return removed;
    // Cleared before the read so that a failure on the way cannot leave the text of an earlier
    // send behind.
    readBeforeWrite_.clear();
    const Outcome read = readDirectInto(exchangeFile(), QStringLiteral("Reading what Tavik holds now"), failedWhat);
    if (!read.ok)
        return read;
    const std::optional<QByteArray> onTavik = eepromContent(exchangeFile());
    if (!onTavik)
        return Outcome::failure(
            QStringLiteral("What avrdude read from Tavik is not a readable Intel HEX file; nothing was written:\n%1")
                .arg(exchangeFile()));
    // The plan is assigned only after the read has proved usable, so on failure the caller's plan
    // is unchanged.
    plan = planSend(*image, hexText, *onTavik);
    // The raw text has to be taken now, since writeExchangeFile puts the outgoing image into the
    // same file.
    if (QFile read(exchangeFile()); read.open(QIODevice::ReadOnly))
        readBeforeWrite_ = read.readAll();
    return Outcome::success();
}

QString DeviceTransfer::readBackFile() const { return withSlash(setup.exchangeFolder) + kReadBackName; }

Outcome DeviceTransfer::writeExchangeFile(const QByteArray &text)
{
    // QSaveFile writes to a temporary file and renames it on commit, so avrdude cannot be handed a
    // half-written image. Comparing the count with the size catches a short write.
    QSaveFile file(exchangeFile());
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        return Outcome::success();
    return Outcome::failure(QStringLiteral("The settings could not be written for sending; nothing was sent:\n%1\n\n%2")
                                .arg(exchangeFile(), file.errorString()));
}

// The answer is remembered per program path: changing `setup.avrdude.program` asks again, while
// another avrdude put at the same path is not noticed. Only the printed text is judged, not the
// exit status, and no step is announced because the chip is not involved.
bool DeviceTransfer::partialWritesAllowed()
{
    if (versionOf_ != setup.avrdude.program) {
        Launch usage = directLaunch();
        usage.arguments = QStringList{QStringLiteral("-?")};
        versionOf_ = setup.avrdude.program;
        partialWrites_ = writesOnlyFileBytes(runner_->run(usage).output);
    }
    return partialWrites_;
}

Outcome DeviceTransfer::writeAndVerify(const SendPlan &plan, bool full, const QString &failedWhat)
{
    QScopedValueRollback<bool> guard(busy_, true);
    diagnosis_ = {};
    // Older avrdude fills what a file leaves out with 0xFF: only a whole image is safe there.
    full = full || !partialWritesAllowed();
    // When a partial plan has to become a full write, `everything` supplies the pages to count and
    // check, while `plan` still knows how many bytes really differed.
    const SendPlan everything = full ? planSend(plan.image, plan.fullText, QByteArray()) : plan;
    if (!readBeforeWrite_.isEmpty())
        emit aboutToWrite(readBeforeWrite_, plan.fullText);
    if (const Outcome written = writeExchangeFile(full ? plan.fullText : pagesHex(plan)); !written.ok)
        return written;
    // A read-back left by an earlier send could otherwise be compared as if this run had made it.
    QFile::remove(readBackFile());
    const QString step = full ? QStringLiteral("Writing all %1 pages to Tavik").arg(everything.pages.size())
                              : QStringLiteral("Writing %1 to Tavik").arg(pagesChanged(plan.pages.size(), plan.bytes));
    // avrdude verifies what it wrote; the read-back in the same run then
    // lets every byte be compared, whatever avrdude did.
    bool verifying = false;
    // Progress can report the same phase many times, so the flag announces the verifying step
    // once. The slot refers to local variables, so it must be disconnected before this method
    // returns.
    const QMetaObject::Connection phases =
        connect(runner_.get(), &ProgramRunner::progress, this, [&](const QString &phase, int) {
            if (phase == QLatin1String("Reading") && !verifying) {
                verifying = true;
                emit stepStarted(QStringLiteral("Verifying every byte"));
            }
        });
    const RunResult run = avrdude({{QStringLiteral("eeprom"), QLatin1Char('w'), exchangeFile()},
                                   {QStringLiteral("eeprom"), QLatin1Char('r'), readBackFile()}},
                                  step);
    disconnect(phases);
    const Outcome checked = checkReadBack(everything, run, failedWhat);
    if (!checked.ok)
        return checked;
    // The chip writes whole pages; the bytes are those that differed from
    // what Tavik held, unknown to a full write that did not read it first.
    return {true, pagesWrittenAndVerified(everything.pages.size(), plan.comparedWithTavik ? plan.bytes : -1)};
}

// Decides the outcome of a write by comparing bytes, not by avrdude's word alone. A run that
// failed for a reason other than verification ends here at once. After a failed verification the
// EEPROM is read again, and that second read decides: a full match counts as success, a difference
// is reported with its address.
Outcome DeviceTransfer::checkReadBack(const SendPlan &plan, const RunResult &run, const QString &failedWhat)
{
    if (!run.succeeded()) {
        const QString message = failed(failedWhat, run);
        const Diagnosis found = diagnosis_;
        // avrdude's own check failed: read everything back for the first address that differs.
        const bool readBack = found.finding == Finding::VerifyFailed
            && readDirectInto(readBackFile(), QStringLiteral("Verifying every byte"), failedWhat).ok;
        // The second read may itself have failed and replaced the diagnosis; the cause of the
        // original failure is the one to keep.
        diagnosis_ = found;
        if (!readBack)
            return Outcome::failure(message);
    }
    const std::optional<QByteArray> back = eepromContent(readBackFile());
    if (!back)
        return Outcome::failure(
            QStringLiteral("%1\n\nWhat avrdude read back is not readable:\n%2").arg(failedWhat, readBackFile()));
    const int first = firstDifference(plan.image, *back);
    if (first < 0)
        return Outcome::success();
    // The address is padded to four hexadecimal digits, so a first difference at offset 26 is
    // shown as 0x001a. The number itself is also kept in the diagnosis.
    diagnosis_ = {Finding::VerifyFailed,
                  QStringLiteral("What Tavik holds now differs from what was sent, first at address 0x%1.")
                      .arg(first, 4, 16, QLatin1Char('0')),
                  false, first};
    QString told = failedWhat;
    if (!run.succeeded())
        told = runFailure(failedWhat, run, directLaunch());
    else if (const QString lines = lastLines(run.output); !lines.isEmpty())
        told += QStringLiteral("\n\n") + lines;
    return Outcome::failure(diagnosis_.sentence + QStringLiteral("\n\n") + told);
}

Outcome DeviceTransfer::updateFirmware(const QString &firmwareFile, const QDateTime &now)
{
    QScopedValueRollback<bool> guard(busy_, true);
    diagnosis_ = {};
    // Writing flash erases the whole chip, the settings in EEPROM with it
    // (unless the EESAVE fuse is set), so they are read into a backup first.
    if (const Outcome folder = makeFolder(setup.backupFolder, QStringLiteral("the settings backup")); !folder.ok)
        return folder;
    // The check after the flash needs the exchange folder: known before anything runs.
    if (const Outcome folder = exchangeFolderReady(); !folder.ok)
        return folder;
    const QString backup = backupFile(now);
    // Set before anything runs, so that even after a failed update the caller can find the path
    // meant for the backup.
    afterUpdate_ = {backup, false};
    return updateDirect(firmwareFile, backup);
}

// The order protects the settings: flash is written only after the read into the backup has
// succeeded. If the flash fails, the message names the backup, since the chip may already be
// erased.
Outcome DeviceTransfer::updateDirect(const QString &firmwareFile, const QString &backup)
{
    const RunResult saved = avrdude({{QStringLiteral("eeprom"), QLatin1Char('r'), backup}},
                                    QStringLiteral("Saving the settings before the update"));
    if (!saved.succeeded())
        return Outcome::failure(failed(
            QStringLiteral("The settings could not be saved before the update, so the firmware was not written."),
            saved));
    if (QFile read(backup); read.open(QIODevice::ReadOnly))
        emit aboutToWrite(read.readAll(), QByteArray());
    const RunResult flashed = avrdude({{QStringLiteral("flash"), QLatin1Char('w'), firmwareFile}},
                                      QStringLiteral("Writing the firmware"));
    if (!flashed.succeeded())
        return Outcome::failure(failed(
            QStringLiteral("The firmware update failed; the firmware may be incomplete, so update again.\n\n"
                           "The settings were saved first to:\n%1")
                .arg(backup),
            flashed));
    return checkSettingsKept(backup);
}

Outcome DeviceTransfer::checkSettingsKept(const QString &backup)
{
    const QString savedAt = QStringLiteral("The settings were saved first to:\n%1\n\n"
                                           "If Tavik lost them, load that file from the computer and send it to Tavik.")
                                .arg(backup);
    const QString notChecked =
        QStringLiteral("The firmware was written, but whether Tavik kept its settings could not be checked.\n\n");
    // The folder is tested again because it may have changed during the update, and the old
    // exchange file is removed so that it cannot stand in for the new read.
    Outcome ready = exchangeFolderReady();
    if (ready.ok)
        ready = removeExchangeFile();
    if (!ready.ok)
        return Outcome::failure(notChecked + savedAt + QStringLiteral("\n\n") + ready.message);
    const RunResult read = avrdude({{QStringLiteral("eeprom"), QLatin1Char('r'), exchangeFile()}},
                                   QStringLiteral("Checking the settings after the update"));
    if (!read.succeeded())
        return Outcome::failure(failed(notChecked + savedAt, read));
    const std::optional<QByteArray> before = eepromContent(backup);
    const std::optional<QByteArray> after = eepromContent(exchangeFile());
    if (!before || !after)
        return Outcome::failure(notChecked + savedAt);
    // The decoded contents are compared, not the files' text. Erased settings still count as a
    // successful update. The flag also stays false when the check could not be made, so it means
    // something only together with a successful outcome.
    afterUpdate_.settingsErased = *before != *after;
    return {true, QStringLiteral("Firmware updated.\n\n") + savedAt};
}

Outcome DeviceTransfer::restoreSettings(const QString &backup, bool full)
{
    QScopedValueRollback<bool> guard(busy_, true);
    diagnosis_ = {};
    const QString what = QStringLiteral("The settings could not be put back. The backup is unchanged at:\n%1\n\n"
                                        "Load that file from the computer and send it to Tavik.")
                             .arg(backup);
    QFile file(backup);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::failure(what + QStringLiteral("\n\n") + file.errorString());
    // The same text serves for a failed read and a failed write, so in both cases the user learns
    // where the backup lies.
    const Outcome sent = sendDirect(file.readAll(), full, what, what);
    // A chip that already held the backup's contents also counts as restored; the send's own
    // message is replaced either way.
    return sent.ok ? Outcome{true, QStringLiteral("Settings restored")} : sent;
}

Outcome DeviceTransfer::testConnection()
{
    QScopedValueRollback<bool> guard(busy_, true);
    diagnosis_ = {};
    // With no operations, avrdude only connects to the chip and exits, so its exit status alone
    // answers the question and no memory is written.
    const RunResult result = avrdude({}, QStringLiteral("Connecting to Tavik"));
    if (!result.succeeded())
        return Outcome::failure(failed(QStringLiteral("The connection test failed."), result));
    return {true, QStringLiteral("Tavik answered: the connection works.")};
}

} // namespace bq
