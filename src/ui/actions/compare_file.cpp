/*
 * Decodes a picked settings file into a side copy of the model, compares that with the editor, and
 * copies the ticked buttons across in one document edit. Apart from committing pending input,
 * nothing before that edit touches the editor's settings, so each early return leaves them alone.
 */
#include "actions/compare_file.h"
#include "actions/compare_dialog.h"
#include "actions/load_messages.h"
#include "document/document.h"
#include "mapping/settings_map.h"
#include "widgets/dialogs.h"
#include "widgets/window_shortcut.h"

#include <QFileInfo>
#include <QWidget>

namespace bq {

// The shortcut's lambda holds references to the document and window and the bare gear pointer, so
// they must outlive the shortcut.
void addCompareFileAction(Document &document, QWidget &window, const GearLibrary *gear)
{
    QShortcut *shortcut = onWindowKey(window, {Qt::CTRL | Qt::SHIFT | Qt::Key_D}, &window,
                                      [&document, &window, gear] { compareWithFile(document, window, gear); });
    shortcut->setObjectName(QStringLiteral("shortcut_compare_file"));
}

void compareWithFile(Document &document, QWidget &window, const GearLibrary *gear)
{
    // What is typed but not yet taken is part of what the editor holds.
    document.commitPending();
    const QString path = dialogs::openFileName(&window);
    if (path.isEmpty())
        return;
    // Needed only for the load; the document's own image is not replaced.
    HexImage image;
    // Starts as the editor's values, so a setting the decode leaves untouched compares as equal.
    Model other = document.model;
    const DecodeResult read = loadImageFile(path, image, other);
    // Comes before the check, so messages of a refused file are shown too.
    showMessages(&window, read);
    if (!read.decoded)
        return;
    const QString name = QFileInfo(path).fileName();
    const SettingsComparison comparison = compareSettings(document.model, other, gear);
    if (comparison.same()) {
        dialogs::information(&window, QStringLiteral("%1 holds the same settings as the editor.").arg(name));
        return;
    }
    const CompareDialog::Other words{
        QStringLiteral("%1 holds other settings than the editor. Each line reads: in the editor → in the file.\n"
                       "Tick the buttons to take from the file.")
            .arg(name),
        QStringLiteral("Take from file"), QStringLiteral("button_take_from_file")};
    CompareDialog dialog(comparison, &window, words);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::vector<int> buttons = dialog.ticked();
    document.edit(QStringLiteral("Take from file"), [&](Model &m) { takeButtons(m, other, buttons); });
    document.showRestored();
}

} // namespace bq
