#pragma once
// Pages and buttons as files of their own: "Save page as…" and "Load page…"
// in a page tab's menu, "Save button as…" and "Load button…" in a
// footswitch's. A load is one undo step and puts in what Paste page and
// Paste put in; numbers that name other pages and buttons are kept as
// stored, which the confirmation says when the file holds any.
#include <QObject>

class QMenu;
class QWidget;

namespace bq {

class ButtonClipboard;
class Document;
class PageMenu;
class Selection;

class PartFileMenu : public QObject {
    Q_OBJECT
public:
    // Adds its entries to the menus of `pages` and `buttons`.
    PartFileMenu(Document &document, Selection &selection, PageMenu &pages, ButtonClipboard &buttons,
                 QWidget &window);

    void savePage(int page);
    void loadPage(int page);
    void saveButton(int entry);
    void loadButton(int entry);

private:
    void addPageEntries(QMenu *menu, int page);
    void addButtonEntries(QMenu *menu, int entry);
    // Asks before a load: what it replaces, and the kept references.
    bool confirmLoad(const QString &file, const QString &target, int references);

    Document &document;
    Selection &selection;
    QWidget &window;
};

} // namespace bq
