#pragma once
// The one fixed-size editor window: the composition root. It builds the
// panels and actions around the open settings (the document) and what the
// user has in view (the selection), and wires them; they observe those two
// and never the window.
#include "document/document.h"
#include "document/selection.h"
#include "platform/platform.h"

#include <QWidget>

class QFrame;
class QTabWidget;

namespace bq {

class ButtonPages;
class DeviceActions;
class EditHistory;
class ExpInputTab;
class FileActions;
class FileOpenEvents;
class GearActions;
class GearNames;
class GlobalTab;
class HistoryActions;
class InfoPanel;
class MidiActions;
class NormalPressPanel;
class RecoveryFile;
class UnsavedGuard;
struct IconImages;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Whole: every tab and page at once. VisibleFirst: what the first paint
    // shows, and the rest (pages 2 to 6, the Exp. Input and Global tabs, the
    // info panel, the editing across pages) right after that paint or at the
    // first input, whichever comes first; the program starts so.
    enum class Building { Whole, VisibleFirst };
    explicit MainWindow(const Platform &platform, Building building = Building::Whole, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Builds what VisibleFirst left out; nothing once it is built.
    void completeWindow();
    bool isComplete() const { return global != nullptr; }

    // Reads the template image (then `file`, when given) and shows it; the
    // first page tab is selected. When the program's own files are missing,
    // one box names them, and without the template the image stays empty.
    // A file the system hands over (FileOpenEvents) before this or with the
    // events queued now takes the place of `file`.
    void startUp(const QString &file = QString());
    // Offers the unsaved settings that a run which ended abnormally left behind.
    void offerRecovery();

    Document &document() { return m_document; }
    const Document &document() const { return m_document; }
    const Platform &platform() const { return m_platform; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setIcon(const QString &path, const IconImages &read);
    bool damagedInstall() const;
    void fillBlack();
    void buildTitle();
    void buildNotebook();
    void buildControlBar();
    void buildActions();
    void openInsteadOfStart(const QString &file);

    const Platform m_platform;
    // The program's own files missing from path_bin, found before the icon is read.
    const QStringList m_missingOwnFiles;
    Document m_document;
    Selection selection{m_document.model};

    // What the window shows, laid out at the design's size; it scrolls where
    // a small screen leaves the window less room.
    QWidget *m_design = nullptr;
    QTabWidget *mainNotebook = nullptr;
    QFrame *frame_tab_buttons = nullptr;
    QFrame *frame_tab_expinput = nullptr;
    QFrame *frame_tab_global = nullptr;
    QFrame *frame_controls = nullptr;

    ButtonPages *pages = nullptr;
    NormalPressPanel *normalPress = nullptr;
    ExpInputTab *expInput = nullptr;
    GlobalTab *global = nullptr;
    InfoPanel *info = nullptr;

    RecoveryFile *recovery = nullptr;
    UnsavedGuard *guard = nullptr;
    EditHistory *history = nullptr;
    FileActions *files = nullptr;
    FileOpenEvents *fileOpens = nullptr;
    DeviceActions *device = nullptr;
    HistoryActions *tavikHistory = nullptr;
    // Read after the first paint, so the start is no slower for it.
    GearNames *gear = nullptr;
    GearActions *gearActions = nullptr;
    MidiActions *midi = nullptr;
};

} // namespace bq
