/*
 * Lists the differences between the two models and puts them to the user; an empty list is asked
 * about too, so nothing counts as agreed unasked.
 */
#include "send_review.h"
#include "dialogs.h"
#include "formats/settings_diff.h"

namespace bq {

bool confirmSend(QWidget *parent, const Model &readFromTavik, const Model &toSend)
{
    const QStringList changes = settingsDifferences(readFromTavik, toSend);
    const QString text = changes.isEmpty()
        ? QStringLiteral("No changes")
        : QStringLiteral("Sending changes these settings on Tavik, compared with what was read from it:");
    return dialogs::askOverList(parent, text, changes, QStringLiteral("Send"));
}

} // namespace bq
