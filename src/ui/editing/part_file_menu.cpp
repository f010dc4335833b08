/*
 * Saves single pages and buttons to JSON files and loads them back, through entries added to two
 * existing menus. Saving commits typed values, asks for a name and writes. Loading reads the file
 * into a local value, asks for confirmation, and only then commits typed values, changes the
 * model, refreshes the display and records an undo step. A cancelled dialog ends either path
 * quietly, while a failed read or write shows its message.
 */
#include "editing/part_file_menu.h"
#include "editing/button_clipboard.h"
#include "editing/page_menu.h"
#include "widgets/dialogs.h"
#include "document/document.h"
#include "document/selection.h"
#include "formats/page_file.h"
#include "transfer/part_files.h"

#include <QFileInfo>
#include <QMenu>
#include <QWidget>

namespace bq {

namespace {

// The receiver is the connection's context: once it is destroyed the action no longer runs, so a
// captured `this` is not used after its end.
void addEntry(QMenu *menu, const char *name, const QString &text, QObject *receiver, const std::function<void()> &action)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    QObject::connect(a, &QAction::triggered, receiver, action);
}

// "page 4.json": a name to start from in the save dialog.
QString proposedName(const QString &stem)
{
    // Slashes of both kinds would read as folders in a file name, so "A/B" becomes "A B.json".
    QString name = stem.trimmed();
    name.replace(QLatin1Char('/'), QLatin1Char(' ')).replace(QLatin1Char('\\'), QLatin1Char(' '));
    return name + QStringLiteral(".json");
}

} // namespace

PartFileMenu::PartFileMenu(Document &document, Selection &selection, PageMenu &pages, ButtonClipboard &buttons,
                           QWidget &window)
    : QObject(&window), document(document), selection(selection), window(window)
{
    // The page menu is built anew for each opening, so its entries are added each time rather than
    // once here.
    connect(&pages, &PageMenu::menuBuilt, this, &PartFileMenu::addPageEntries);
    connect(&buttons, &ButtonClipboard::menuBuilt, this, &PartFileMenu::addButtonEntries);
}

void PartFileMenu::addPageEntries(QMenu *menu, int page)
{
    menu->addSeparator();
    addEntry(menu, "action_save_page_as", QStringLiteral("Save page as…"), this, [this, page] { savePage(page); });
    addEntry(menu, "action_load_page", QStringLiteral("Load page…"), this, [this, page] { loadPage(page); });
}

void PartFileMenu::addButtonEntries(QMenu *menu, int entry)
{
    menu->addSeparator();
    addEntry(menu, "action_save_button_as", QStringLiteral("Save button as…"), this, [this, entry] { saveButton(entry); });
    addEntry(menu, "action_load_button", QStringLiteral("Load button…"), this, [this, entry] { loadButton(entry); });
}

void PartFileMenu::savePage(int page)
{
    // Typed values belong to the shown button: they are part of the page.
    document.commitPending();
    const PageContent content = pageContent(document.model, page);
    // A page without a name is proposed by its number counted from 1, so page 3 gives "page 4".
    const QString chosen = dialogs::saveJsonName(
        &window, proposedName(content.page.name.isEmpty() ? QStringLiteral("page %1").arg(page + 1) : content.page.name));
    // An empty name means that the dialog was cancelled.
    if (chosen.isEmpty())
        return;
    // Only a failure is reported; a successful save shows nothing.
    if (const Outcome written = writePageFile(withJsonSuffix(chosen), content); !written.ok)
        dialogs::error(&window, written.message);
}

void PartFileMenu::saveButton(int entry)
{
    document.commitPending();
    const IA &button = document.model.ias[entry];
    // A name of blanks counts as no name here: entry 6 is then proposed as "IA 7".
    const QString chosen = dialogs::saveJsonName(
        &window, proposedName(button.name.trimmed().isEmpty() ? QStringLiteral("IA %1").arg(entry + 1) : button.name));
    if (chosen.isEmpty())
        return;
    if (const Outcome written = writeButtonFile(withJsonSuffix(chosen), button); !written.ok)
        dialogs::error(&window, written.message);
}

// Shows the file's name without its folder, and mentions kept numbers only when there are some.
// The caller counts them from the content it has read.
bool PartFileMenu::confirmLoad(const QString &file, const QString &target, int references)
{
    QString text = QStringLiteral("Load %1 onto %2?").arg(QFileInfo(file).fileName(), target);
    if (references > 0)
        text += QStringLiteral("\n\nThe file holds %1 (\"Page\" and \"IA On/Off\" commands). They are kept as "
                               "stored, as a paste keeps them, so they may point elsewhere here.")
                    .arg(references == 1 ? QStringLiteral("1 number that names a page or a button")
                                         : QStringLiteral("%1 numbers that name pages or buttons").arg(references));
    // Only Ok lets the load go on; closing the dialog counts as a refusal.
    return dialogs::ask(&window, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void PartFileMenu::loadPage(int page)
{
    const QString file = dialogs::openJsonName(&window);
    if (file.isEmpty())
        return;
    // Read into a local value, so that a file that fails to read, or a load then refused, leaves
    // the model's page as it was.
    PageContent content;
    if (const Outcome read = readPageFile(file, content); !read.ok) {
        dialogs::error(&window, read.message);
        return;
    }
    if (!confirmLoad(file, QStringLiteral("page %1").arg(page + 1), keptReferences(content)))
        return;
    // Committed only after the confirmation, so a cancelled load leaves typing alone, and before
    // the paste, so the file's values replace the typed ones.
    document.commitPending();
    // This is the function that edits the model, the same one Paste page uses; it records no step
    // itself.
    pastePage(document.model, page, content);
    // Every button of the page changed; the selected one stays selected.
    document.showRestored();
    document.recordStep(tr("Load page %1").arg(page + 1));
}

void PartFileMenu::loadButton(int entry)
{
    const QString file = dialogs::openJsonName(&window);
    if (file.isEmpty())
        return;
    // As with a page, the model's entry stays untouched until the file has been read and the load
    // confirmed.
    IA button;
    if (const Outcome read = readButtonFile(file, button); !read.ok) {
        dialogs::error(&window, read.message);
        return;
    }
    if (!confirmLoad(file, QStringLiteral("IA %1").arg(entry + 1), keptReferences(button)))
        return;
    document.commitPending();
    copyButton(document.model.ias[entry], button, CopyKind::Full);
    // One entry changed, so only that one is refreshed, where loading a page calls showRestored.
    document.showEntry(entry);
    // The loaded button becomes the selected one, as after a paste.
    selection.select(entry);
    document.recordStep(tr("Load onto IA %1").arg(entry + 1));
}

} // namespace bq
