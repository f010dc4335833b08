#pragma once
// Names a screen reader speaks for controls whose picture or neighbouring
// caption tells a sighted user what they are.
#include <QString>

class QWidget;

namespace bq {

// A text as spoken: line breaks and padding spaces folded to single spaces.
QString spokenText(const QString &text);

// Gives every control under `root` that takes input and has no name of its
// own one read off the captions beside it (to its left on the same line, and
// the column caption just above), and names buttons and tabs whose shown text
// carries line breaks or padding by that text without them. Controls named
// already keep their names. Needs the widgets' final geometry.
void nameFromCaptions(QWidget *root);

// Runs nameFromCaptions on every window of the program as it shows: the
// dialogs and message boxes as well as the main window.
void nameWindowsAsTheyShow();

// Shows or hides a widget the window keeps out of view: it stays where it
// was placed (its value kept), and out of the Tab chain and the screen
// reader's view while hidden.
void placeInView(QWidget *widget, bool shown, int shownX, int hiddenX);

} // namespace bq
