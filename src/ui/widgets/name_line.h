#pragma once
// A one-line label that shows what the gear calls a command, cut to its
// width, the whole line in its tooltip and accessible description. What is
// cut is the control's name, never first the value's label: "Snapshot 2" is
// what the player needs, "Snapshot Select" is what they already know.
#include <QString>

class QFontMetrics;
class QLabel;

namespace bq {

struct NameLine {
    QString lead;    // "2  ", "cc 69 — ": kept whole
    QString control; // "Snapshot Select": shortened first
    QString value;   // "Snapshot 2": kept whole as long as it fits alone
    QString whole() const; // "2  Snapshot Select: Snapshot 2"; "" when nothing is named
};

// The line as it fits `width`: whole; else the control's name shortened
// ("2  Snap…: Snapshot 2"); else the value's label alone ("2  Snapshot 2");
// else the label cut at its end ("2  Snapsh…"). The lead always stays.
QString cutNameLine(const NameLine &line, const QFontMetrics &metrics, int width);

void showNameLine(QLabel *label, const NameLine &line);

} // namespace bq
