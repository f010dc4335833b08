#pragma once
// A copied button or page as it travels on the system clipboard: a private,
// versioned format that another editor window reads back exactly, and text a
// person can read. Anything that is not exactly our format is refused.
#include "model/page_edits.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace bq {

extern const char *const BUTTON_MIME_TYPE; // "application/x-brisko-quarnel-button"
extern const char *const PAGE_MIME_TYPE;   // "application/x-brisko-quarnel-page"
constexpr int CLIPBOARD_FORMAT_VERSION = 1;

QByteArray buttonPayload(const IA &button);
std::optional<IA> buttonFromPayload(const QByteArray &payload);

QByteArray pagePayload(const PageContent &page);
std::optional<PageContent> pageFromPayload(const QByteArray &payload);

// One line per field: name, LED, group, steps, then the six commands.
QString buttonText(const IA &button, int entry);
// The page's name and colour, then each button as above.
QString pageText(const PageContent &page, int pageIndex);

} // namespace bq
