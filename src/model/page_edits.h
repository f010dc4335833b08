#pragma once
// Edits that treat the 36 buttons and six pages as one workspace: copying a
// button onto another, clearing one, copying and swapping whole pages, and
// the numbers elsewhere in the settings that name a page or a button.
#include "model.h"

#include <vector>

namespace bq {

// What a drop or a paste takes from the source button.
enum class CopyKind {
    Full,      // name, LED colour, the six commands, group and steps
    ColourOnly // the LED colour alone
};
// Field by field, so the target keeps its own command records; nothing is
// clamped or cleaned.
void copyButton(IA &target, const IA &source, CopyKind kind);

// A button as an unused one of the template holds it: no name (stored as
// blanks), six "none" commands holding 1 and 1, no LED colour, no group, no steps.
IA clearedButton();

// A page's buttons with its name and colour, as "Copy page" keeps it.
struct PageContent {
    PageRecord page;
    std::array<IA, 6> buttons{};
    bool operator==(const PageContent &o) const { return page == o.page && buttons == o.buttons; }
};
PageContent pageContent(const Model &model, int page);
// Puts a copied page onto page `page`; no number anywhere is renumbered.
void pastePage(Model &model, int page, const PageContent &content);

// Where a number that names a page or a button is kept.
struct Reference {
    enum Kind { Page, Button } kind;
    // The entry (0 to 39) and slot holding it; entry -1 for a global option.
    int entry = -1;
    int slot = 0;
    int Settings::*option = nullptr;
    int value = 0; // 1-based page (1..6) or button (1..36) number
};
// Every reference that names an existing page or button: "Page" and
// "IA On/Off" commands of the buttons and the Pedrin actions (any slot the
// entry uses, shown or not), Start Page and Looper Page. Numbers that name
// nothing (page 0, 7, 8, button 0, 37 and up) point nowhere and are left out.
std::vector<Reference> references(const Model &model);

// The number a reference carries after pages a and b (0-based) trade places.
int renumberedForSwap(const Reference &ref, int a, int b);
// How many references would name another number after swapping a and b.
int referencesChangedBySwap(const Model &model, int a, int b);
// Pages a and b trade their six buttons, names and colours; with `renumber`,
// every reference then follows what it pointed to.
void swapPages(Model &model, int a, int b, bool renumber);

} // namespace bq
