/*
 * Shows a decode's messages one by one in their order, as error or information boxes, and
 * refreshes the panels through the document if the decode succeeded.
 */
#include "actions/load_messages.h"
#include "widgets/dialogs.h"
#include "document/document.h"

namespace bq {

void showMessages(QWidget *parent, const DecodeResult &result)
{
    for (const Message &m : result.messages) {
        if (m.kind == Message::Error)
            dialogs::error(parent, m.text);
        else
            dialogs::information(parent, m.text);
    }
}

void finishDecode(QWidget *parent, Document &document, const DecodeResult &result)
{
    showMessages(parent, result);
    if (result.decoded)
        document.showDecoded();
}

} // namespace bq
