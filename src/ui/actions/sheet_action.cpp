/*
 * Ties Ctrl+P to a save that proposes a PDF name, asks for the final one and writes the sheet from
 * the document's current model; a failure is shown over the window.
 */
#include "actions/sheet_action.h"
#include "widgets/dialogs.h"
#include "document/document.h"
#include "document/gear_names.h"
#include "sheet/settings_sheet.h"

#include <QWidget>
#include <QDir>
#include <QFileInfo>
#include <QShortcut>

namespace bq {

void addSheetAction(const Document &document, QWidget &window, const GearNames *gear)
{
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), &window);
    shortcut->setObjectName(QStringLiteral("shortcut_sheet"));
    // The window as context ends the connection with it, but document and gear are not copied and
    // must live as long as the shortcut can fire.
    QObject::connect(shortcut, &QShortcut::activated, &window, [&document, &window, gear] { saveSheet(document, window, gear); });
}

void saveSheet(const Document &document, QWidget &window, const GearNames *gear)
{
    const QString settingsFile = document.fileName();
    const QString proposed = settingsFile.isEmpty() ? QDir::home().filePath(QStringLiteral("Tavik settings.pdf"))
                                                    : sheetNameFor(settingsFile);
    QString name = dialogs::savePdfName(&window, proposed);
    if (name.isEmpty())
        return;
    // A name typed as "live" becomes "live.pdf", while "LIVE.PDF" stays as it is.
    if (!name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        name += QStringLiteral(".pdf");
    const Outcome written = writeSettingsSheet(document.model, name, QFileInfo(settingsFile).fileName(),
                                               gear ? &gear->library() : nullptr);
    if (!written.ok)
        dialogs::error(&window, written.message);
}

} // namespace bq
