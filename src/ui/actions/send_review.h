#pragma once
// The review before a send: the user sees what the send will change on Tavik
// and sends or cancels.
#include "model/model.h"
#include "transfer/send_plan.h"
#include "gear/gear_library.h"

class QWidget;

namespace bq {

// Against what Tavik holds now (`onTavik`, the file just read from it; not
// listed in words when it holds no settings the editor can read), with the
// bytes and pages the send writes, each command named by `gear` when given.
// Send is the default button. True to send.
bool confirmSendPlan(QWidget *parent, const QString &onTavik, const Model &toSend, const SendPlan &plan,
                     const GearLibrary *gear = nullptr);

} // namespace bq
