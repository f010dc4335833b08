// libFuzzer target: any bytes as the editor's button or page data on the
// system clipboard, read as a paste reads it.
//
// A refused payload pastes nothing. An accepted one is pasted as Paste,
// Paste colour only and Paste page do; the pasted settings save into an
// image that loads back into them (as far as the image holds them), and the
// payload written again from what was read reads back into exactly that.
#include "fuzz_support.h"
#include "formats/clipboard_format.h"

#include <cstdint>

using namespace bq;
using fuzz::require;

namespace {

void pasteButton(const IA &button, size_t size)
{
    const fuzz::Template &s = fuzz::templateOnce();
    require(buttonFromPayload(buttonPayload(button)) == button, "a button written again reads back as another");
    const int entry = int(size % MAX2);
    for (const CopyKind kind : {CopyKind::Full, CopyKind::ColourOnly}) {
        Model model = s.model;
        copyButton(model.ias[entry], button, kind);
        fuzz::requireSavedAndLoaded(s.image, model);
    }
    buttonText(button, entry);
}

void pastePageContent(const PageContent &page, size_t size)
{
    const fuzz::Template &s = fuzz::templateOnce();
    require(pageFromPayload(pagePayload(page)) == page, "a page written again reads back as another");
    const int at = int(size % PAGES);
    Model model = s.model;
    pastePage(model, at, page);
    fuzz::requireSavedAndLoaded(s.image, model);
    pageText(page, at);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray payload = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<IA> button = buttonFromPayload(payload);
    const std::optional<PageContent> page = pageFromPayload(payload);
    require(!(button && page), "one payload read as a button and as a page");
    if (button)
        pasteButton(*button, size);
    if (page)
        pastePageContent(*page, size);
    return 0;
}
