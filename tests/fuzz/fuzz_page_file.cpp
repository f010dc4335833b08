// libFuzzer target: any bytes as a page file and as a button file, read as
// "Load page…", "Load button…" and the command line's imports read them.
//
// A refused file loads nothing and says why. An accepted one is loaded as
// Paste page and Paste do; the result saves into an image that loads back
// into it (as far as the image holds it), and the file written again from
// what was read reads back into exactly that.
#include "formats/page_file.h"
#include "fuzz_support.h"

#include <cstdint>

using namespace bq;
using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const fuzz::Template &s = fuzz::templateOnce();

    PageContent page = pageContent(s.model, 0);
    const PageContent pageBefore = page;
    const QString pageProblem = pageFromFileJson(text, page);
    IA button = s.model.ias[0];
    const IA buttonBefore = button;
    const QString buttonProblem = buttonFromFileJson(text, button);
    require(!(pageProblem.isEmpty() && buttonProblem.isEmpty()), "one file read as a page and as a button");

    if (pageProblem.isEmpty()) {
        PageContent again;
        require(pageFromFileJson(pageFileJson(page), again).isEmpty() && again == page,
                "a page written again reads back as another");
        keptReferences(page);
        Model model = s.model;
        pastePage(model, int(size % PAGES), page);
        fuzz::requireSavedAndLoaded(s.image, model);
    } else {
        require(page == pageBefore, "a refused page file changed the page");
    }
    if (buttonProblem.isEmpty()) {
        IA again;
        require(buttonFromFileJson(buttonFileJson(button), again).isEmpty() && again == button,
                "a button written again reads back as another");
        keptReferences(button);
        Model model = s.model;
        copyButton(model.ias[size % MAX2], button, CopyKind::Full);
        fuzz::requireSavedAndLoaded(s.image, model);
    } else {
        require(button == buttonBefore, "a refused button file changed the button");
    }
    return 0;
}
