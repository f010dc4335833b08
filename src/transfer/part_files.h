#pragma once
// Page and button files on disk: read whole (a file far bigger than any of
// them is refused unread) and written whole or not at all.
#include "image/hex_image.h"
#include "model/page_edits.h"

#include <QString>

namespace bq {

// On failure the message names the file and the first problem
// ("page.json: buttons[2].led: \"pink\" is not one of ..."); the output is
// left as it was.
Outcome readPageFile(const QString &path, PageContent &page);
Outcome readButtonFile(const QString &path, IA &button);

Outcome writePageFile(const QString &path, const PageContent &page);
Outcome writeButtonFile(const QString &path, const IA &button);

// ".json" is added unless the name already ends so.
QString withJsonSuffix(const QString &chosenName);

} // namespace bq
