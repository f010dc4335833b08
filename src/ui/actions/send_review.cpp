/*
 * Decodes the file read from Tavik into a scratch model, compares its settings with those to be
 * sent, and returns the user's answer to the resulting list and the count of pages and bytes.
 */
#include "actions/send_review.h"
#include "widgets/dialogs.h"
#include "formats/settings_diff.h"
#include "mapping/settings_map.h"

namespace bq {

bool confirmSendPlan(QWidget *parent, const QString &onTavik, const Model &toSend, const SendPlan &plan,
                     const GearLibrary *gear)
{
    HexImage heldImage;
    Model held;
    const bool readable = loadImageFile(onTavik, heldImage, held).decoded;
    const QStringList changes = readable ? settingsDifferences(held, toSend, gear) : QStringList();
    QString text = QStringLiteral("Sending writes %1 to Tavik. ").arg(pagesChanged(int(plan.pages.size()), plan.bytes));
    // An unreadable image also leaves the list empty, so this test comes first; otherwise the text
    // would claim that no setting changes.
    if (!readable)
        text += QStringLiteral("What Tavik holds now is no settings image the editor can read, so the changes "
                               "cannot be listed.");
    else if (changes.isEmpty())
        text += QStringLiteral("No setting changes; only bytes outside the settings differ.");
    else
        text += QStringLiteral("Compared with what Tavik holds now, it changes:");
    return dialogs::askOverList(parent, text, changes, QStringLiteral("Send"));
}

} // namespace bq
