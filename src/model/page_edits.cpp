/*
 * Copies, clears, pastes and swaps buttons and pages, and keeps page and button numbers pointing
 * at the same thing after a swap. Two tables name the commands and options that hold such numbers,
 * and one scan turns them into a list of references. Counting and renumbering use that same list
 * and the same mapping, so the count agrees with what a swap rewrites. Page arguments are 0-based
 * and must lie in 0 to 5; the stored numbers are 1-based.
 */
#include "page_edits.h"
#include "catalogue.h"

namespace bq {

namespace {

constexpr int BUTTONS_PER_PAGE = 6;

struct ReferringCode {
    int code;
    Reference::Kind kind;
};
// Each of these commands keeps its number in cc. A new command type that names a page or button
// needs a row here, or a swap leaves its number behind.
const ReferringCode referringCodes[] = {
    {TYPE_PAGE_NUMBER, Reference::Page},
    {TYPE_IAONOFF, Reference::Button},
};

struct ReferringOption {
    int Settings::*option;
};
const ReferringOption referringOptions[] = {
    {&Settings::var_global_start_page},
    {&Settings::var_global_looper_page}, // 0 is "off" and names no page
};

int highest(Reference::Kind kind) { return kind == Reference::Page ? PAGES : MAX2; }

bool namesSomething(Reference::Kind kind, int value) { return value >= 1 && value <= highest(kind); }

void addSlot(std::vector<Reference> &out, const Model &model, int entry, int slot)
{
    const Cmd &cmd = model.ias[entry].cmd[slot];
    for (const ReferringCode &r : referringCodes)
        if (cmd.type == r.code && namesSomething(r.kind, cmd.cc))
            out.push_back({r.kind, entry, slot, nullptr, cmd.cc});
}

// The 1-based page a reference's number lies on.
int pageOf(const Reference &ref)
{
    // Buttons 1 to 6 lie on page 1: button 6 gives 5 / 6 + 1 = 1, button 7 gives 2.
    return ref.kind == Reference::Page ? ref.value : (ref.value - 1) / BUTTONS_PER_PAGE + 1;
}

} // namespace

void copyButton(IA &target, const IA &source, CopyKind kind)
{
    target.color = source.color;
    if (kind == CopyKind::ColourOnly)
        return;
    target.name = source.name;
    for (int s = 0; s < SLOTS; ++s)
        target.cmd[s] = source.cmd[s];
    target.group = source.group;
    target.steps = source.steps;
}

IA clearedButton()
{
    IA ia;
    ia.name = QString();
    for (Cmd &c : ia.cmd)
        c = Cmd{TYPE_NONE, 1, 1};
    ia.steps = false;
    ia.color = 0;
    ia.group = 0;
    return ia;
}

PageContent pageContent(const Model &model, int page)
{
    PageContent c;
    c.page = model.pages[page];
    // The last page, 5, covers entries 30 to 35, just below the Pedrin actions.
    for (int j = 0; j < BUTTONS_PER_PAGE; ++j)
        c.buttons[j] = model.ias[BUTTONS_PER_PAGE * page + j];
    return c;
}

void pastePage(Model &model, int page, const PageContent &content)
{
    model.pages[page] = content.page;
    for (int j = 0; j < BUTTONS_PER_PAGE; ++j)
        model.ias[BUTTONS_PER_PAGE * page + j] = content.buttons[j];
}

std::vector<Reference> references(const Model &model)
{
    std::vector<Reference> out;
    for (int entry = 0; entry < MAX2; ++entry)
        for (int slot = 0; slot < SLOTS; ++slot)
            addSlot(out, model, entry, slot);
    // A Pedrin action uses only its first slot.
    for (int entry = MAX2; entry < MAX4; ++entry)
        addSlot(out, model, entry, 0);
    for (const ReferringOption &o : referringOptions) {
        const int value = model.settings.*o.option;
        if (namesSomething(Reference::Page, value))
            out.push_back({Reference::Page, -1, 0, o.option, value});
    }
    return out;
}

// Moves a number only when it lies on one of the two pages. With a = 1 and b = 3, button 8 on page
// 2 goes to page 4 and becomes 8 + 2 * 6 = 20.
int renumberedForSwap(const Reference &ref, int a, int b)
{
    const int page = pageOf(ref);
    int to = page;
    if (page == a + 1)
        to = b + 1;
    else if (page == b + 1)
        to = a + 1;
    if (ref.kind == Reference::Page)
        return to;
    // The same position on the other page.
    return ref.value + (to - page) * BUTTONS_PER_PAGE;
}

int referencesChangedBySwap(const Model &model, int a, int b)
{
    int changed = 0;
    for (const Reference &ref : references(model))
        if (renumberedForSwap(ref, a, b) != ref.value)
            ++changed;
    return changed;
}

void swapPages(Model &model, int a, int b, bool renumber)
{
    if (a == b)
        return;
    // Found before the entries move: a reference travels with its button.
    std::vector<Reference> refs = renumber ? references(model) : std::vector<Reference>{};
    std::swap(model.pages[a], model.pages[b]);
    for (int j = 0; j < BUTTONS_PER_PAGE; ++j)
        std::swap(model.ias[BUTTONS_PER_PAGE * a + j], model.ias[BUTTONS_PER_PAGE * b + j]);
    // Tells where an entry stands after the swap above. With pages 1 and 3 swapped, entry 7 is now
    // 19; Pedrin entries and the -1 of an option stay as they are.
    const auto moved = [&](int entry) {
        if (entry < 0 || entry >= MAX2)
            return entry;
        const int page = entry / BUTTONS_PER_PAGE;
        const int other = page == a ? b : page == b ? a : page;
        return entry + (other - page) * BUTTONS_PER_PAGE;
    };
    // The values were read before the swap, so each is rewritten once and none is mapped twice.
    for (const Reference &ref : refs) {
        const int value = renumberedForSwap(ref, a, b);
        if (ref.option)
            model.settings.*ref.option = value;
        else
            model.ias[moved(ref.entry)].cmd[ref.slot].cc = value;
    }
}

} // namespace bq
