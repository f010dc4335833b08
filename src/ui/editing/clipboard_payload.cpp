/*
 * Puts a payload and its readable text on the system clipboard together, and reads the payload
 * back only when its MIME type is present.
 */
#include "editing/clipboard_payload.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace bq {

void putOnClipboard(const char *mimeType, const QByteArray &payload, const QString &text)
{
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(mimeType), payload);
    mime->setText(text);
    // The clipboard takes ownership of mime, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
}

std::optional<QByteArray> clipboardPayload(const char *mimeType)
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(QLatin1String(mimeType)))
        return std::nullopt;
    return mime->data(QLatin1String(mimeType));
}

} // namespace bq
