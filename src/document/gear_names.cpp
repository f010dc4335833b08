/*
 * Keeps one gear library in memory in step with its stored copy. A change goes into the library
 * first, then through save(), and only then out as changed(), so listeners read the new state from
 * library(). load() has to come before the first change, as a failure there sets a flag that stops
 * all later saving.
 */
#include "gear_names.h"

namespace bq {

GearNames::GearNames(QString folder, QObject *parent) : QObject(parent), folder_(std::move(folder)) {}

void GearNames::load()
{
    QString error;
    if (!loadGear(library_, folder_, &error)) {
        // Saving would write over what may still be mended by hand.
        keepOff_ = true;
        problemSaid_ = true;
        emit storageProblem(error + QStringLiteral(" Names set now stay for this run only."));
    }
    emit changed();
}

GearImportReport GearNames::import(const QStringList &paths)
{
    GearImportReport report = importGear(library_, paths);
    if (report.devicesAdded || report.ownNamesAdded) {
        save(true);
        emit changed();
    }
    return report;
}

void GearNames::setChannelDevice(int channel, const QString &id)
{
    if (library_.channelDevice(channel) == id)
        return;
    library_.setChannelDevice(channel, id);
    save(false);
    emit changed();
}

void GearNames::setOwnName(int channel, GearKind kind, int number, const QString &text)
{
    // Compared trimmed, so " Kick " over a stored "Kick" neither writes nor signals.
    if (library_.ownName(channel, kind, number) == text.trimmed())
        return;
    library_.setOwnName(channel, kind, number, text);
    save(false);
    emit changed();
}

bool GearNames::exportOwnNames(const QString &path, QString *error) const
{
    return writeOwnNamesFile(library_, path, error);
}

void GearNames::save(bool devices)
{
    if (keepOff_)
        return;
    QString error;
    const bool saved = devices ? saveGear(library_, folder_, &error) : saveGearRig(library_, folder_, &error);
    // After a failed write later changes still try again; only the message is held back.
    if (saved || problemSaid_)
        return;
    problemSaid_ = true;
    emit storageProblem(error + QStringLiteral(" Names set now stay for this run only."));
}

} // namespace bq
