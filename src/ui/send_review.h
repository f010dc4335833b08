#pragma once
// The review before a send: when the settings were read from Tavik in this
// run, the user sees what the send will change on it and sends or cancels.
#include "model/model.h"

class QWidget;

namespace bq {

// The question, "No changes" or the changes button by button. True to send.
bool confirmSend(QWidget *parent, const Model &readFromTavik, const Model &toSend);

} // namespace bq
