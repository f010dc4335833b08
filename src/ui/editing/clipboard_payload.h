#pragma once
// Settings on the system clipboard: our own data under its MIME type, with a
// readable text beside it for other programs.
#include <QByteArray>
#include <QString>

#include <optional>

namespace bq {

void putOnClipboard(const char *mimeType, const QByteArray &payload, const QString &text);
// The payload of that type on the clipboard; none when it holds something else.
std::optional<QByteArray> clipboardPayload(const char *mimeType);

} // namespace bq
