/*
 * Copies, pastes and swaps whole pages from a page tab's context menu, and steps through the pages
 * by keyboard. Copying takes a page from the model to the clipboard, as a payload and as text.
 * Paste and swap both end in changePages, which edits the model, refreshes the display and records
 * one undo step. Page numbers count from 0 in the code and from 1 in the texts shown.
 */
#include "editing/page_menu.h"
#include "widgets/window_shortcut.h"
#include "editing/clipboard_payload.h"
#include "widgets/dialogs.h"
#include "document/document.h"
#include "document/selection.h"
#include "formats/clipboard_format.h"

#include <QWidget>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

namespace bq {

PageMenu::PageMenu(Document &document, Selection &selection, QTabBar &pageTabs, QTabWidget &notebook,
                   QWidget &buttonsTab, QWidget &window)
    : QObject(&window), document(document), selection(selection), notebook(notebook), buttonsTab(buttonsTab),
      window(window)
{
    QTabBar *bar = &pageTabs;
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(bar, &QWidget::customContextMenuRequested, this, [this, bar](const QPoint &at) {
        const int page = bar->tabAt(at);
        // tabAt gives -1 beside the tabs, and no menu opens there.
        if (page >= 0)
            showMenu(page, bar->mapToGlobal(at));
    });
    onWindowKey(window, {Qt::CTRL | Qt::Key_PageDown}, this, [this] { stepPage(1); });
    onWindowKey(window, {Qt::CTRL | Qt::Key_PageUp}, this, [this] { stepPage(-1); });
}

std::optional<PageContent> PageMenu::held()
{
    const std::optional<QByteArray> payload = clipboardPayload(PAGE_MIME_TYPE);
    if (!payload)
        return std::nullopt;
    return pageFromPayload(*payload);
}

void PageMenu::copyPage(int page)
{
    // Values still being typed must reach the model first, or the copy would lack them.
    document.commitPending();
    const PageContent content = pageContent(document.model, page);
    putOnClipboard(PAGE_MIME_TYPE, pagePayload(content), pageText(content, page));
}

void PageMenu::pastePage(int page)
{
    // The clipboard is read again, as it may have changed since the menu enabled the entry.
    // Without a page on it, no undo step is recorded.
    const std::optional<PageContent> content = held();
    if (!content)
        return;
    // The bq:: is needed: inside the class the plain name finds the member pastePage, not the
    // function that edits the model.
    changePages(tr("Paste page %1").arg(page + 1), [&](Model &m) { bq::pastePage(m, page, *content); });
}

void PageMenu::swapWith(int page, int other)
{
    if (page == other)
        return;
    // Committed before counting, so that a reference just typed is counted too.
    document.commitPending();
    bool renumber = false;
    // With no reference affected the question is skipped and the swap runs with renumber false.
    if (const int changed = referencesChangedBySwap(document.model, page, other)) {
        const QString text =
            QStringLiteral("%1 to page %2, page %3 or one of their buttons (\"Page\" and \"IA On/Off\" commands, "
                           "Pedrin actions, Start Page, Looper Page).\n\n"
                           "Yes: update %4 so the Tavik behaves as before the swap.\n"
                           "No: leave the numbers as they are.")
                .arg(changed == 1 ? QStringLiteral("1 reference points")
                                  : QStringLiteral("%1 references point").arg(changed))
                .arg(page + 1)
                .arg(other + 1)
                .arg(changed == 1 ? QStringLiteral("it") : QStringLiteral("them"));
        const auto answer =
            dialogs::ask(&window, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
        // Cancel, or anything else but Yes and No, returns before the swap, and no step is
        // recorded.
        if (answer != QMessageBox::Yes && answer != QMessageBox::No)
            return;
        renumber = answer == QMessageBox::Yes;
    }
    changePages(tr("Swap page %1 with page %2").arg(page + 1).arg(other + 1),
                [&](Model &m) { swapPages(m, page, other, renumber); });
}

void PageMenu::changePages(const QString &label, const std::function<void(Model &)> &change)
{
    // The order matters: typed values go in before the change, and the step is recorded last, when
    // the model holds the result.
    document.commitPending();
    change(document.model);
    // Buttons, page records, the Pedrin actions and Start/Looper Page may
    // all have changed; the selected button stays selected.
    document.showRestored();
    document.recordStep(label);
}

QMenu *PageMenu::showMenu(int page, const QPoint &globalPosition)
{
    auto *menu = new QMenu(&window);
    menu->setObjectName(QStringLiteral("menu_page"));
    // The menu deletes itself on closing, so the returned pointer must not be kept beyond that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copy = menu->addAction(QStringLiteral("Copy page"));
    copy->setObjectName(QStringLiteral("action_copy_page"));
    connect(copy, &QAction::triggered, this, [this, page] { copyPage(page); });
    QAction *paste = menu->addAction(QStringLiteral("Paste page"));
    paste->setObjectName(QStringLiteral("action_paste_page"));
    paste->setEnabled(held().has_value());
    connect(paste, &QAction::triggered, this, [this, page] { pastePage(page); });
    QMenu *swap = menu->addMenu(QStringLiteral("Swap with"));
    swap->setObjectName(QStringLiteral("menu_swap_with"));
    for (int other = 0; other < PAGES; ++other) {
        QAction *a = swap->addAction(QStringLiteral("Page %1").arg(other + 1));
        a->setObjectName(QStringLiteral("action_swap_with_%1").arg(other));
        a->setEnabled(other != page);
        connect(a, &QAction::triggered, this, [this, page, other] { swapWith(page, other); });
    }
    // Sent before popup, so that entries added by directly connected receivers are there when the
    // menu opens.
    emit menuBuilt(menu, page);
    // popup returns at once, so the caller gets the menu while it is still open.
    menu->popup(globalPosition);
    return menu;
}

void PageMenu::stepPage(int step)
{
    notebook.setCurrentWidget(&buttonsTab);
    // Adding PAGES keeps the sum from going negative: with six pages, back from page 0 gives (0 -
    // 1 + 6) % 6 = 5, and on from page 5 gives 12 % 6 = 0.
    selection.setPage((selection.page() + step + PAGES) % PAGES);
}

} // namespace bq
