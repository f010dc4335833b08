#pragma once
// Colours and the notebook look given through palettes and styles rather than
// style sheets: a style sheet makes the widget and every widget below it go
// through Qt's slow style-sheet style, which cost a third of the start-up.
#include <QString>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace bq {

struct Platform;

// A label's (or any plain widget's) text and filled background.
void setColours(QWidget *widget, const QString &text, const QString &background);
// A filled background only; the text colour stays inherited.
void setBackground(QWidget *widget, const QString &background);
// An entry's text and field colours; its frame stays the style's.
void setEntryColours(QLineEdit *entry, const QString &text, const QString &field);

// A picture button drawn flat on a filled background in every state (also
// pressed), its picture centred; the background is the palette's Button.
// While the keyboard has brought the focus to it, a ring of 2 pixels in
// `focus` (else the palette's highlight) runs just inside its edge.
void setFlatPicture(QPushButton *button, const QString &background, const QString &focus = QString());

// The one look of every notebook: tab texts in the tab font, grey tabs with
// the selected one light, black around them, no frame and no gap around the
// tab contents. The tab bar has a style of its own; the pages below keep
// the plain style.
void styleNotebook(QTabWidget *notebook, const Platform &platform);

} // namespace bq
