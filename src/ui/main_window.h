#pragma once
// The one fixed-size editor window. It composes the panels around the open
// settings (the document), which own the model, the image and the history.
#include "document/document.h"
#include "image/hex_image.h"
#include "image/settings_map.h"
#include "model/model.h"
#include "platform.h"

#include <QWidget>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;

namespace bq {

class ButtonPages;
class NormalPressPanel;
class ExpInputTab;
class GlobalTab;
class InfoPanel;
class DeviceTransfer;
class RecoveryFile;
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
    // first page tab is selected.
    void startUp(const QString &file = QString());

    // Shows what a decode put into the model: pages, panels and tabs.
    void showDecodedModel();
    // Shows a decode's messages and, when it decoded, the model.
    void finishDecode(const DecodeResult &result);

    // Control-bar handlers.
    void press_load_from_computer();
    void press_save_to_computer();
    void press_load_from_device();
    void press_save_to_device();
    void press_update_firmware();
    void test_connection();

    // Saves through the save dialog; false when cancelled or failed.
    bool saveToComputer();
    // Loads a file as "load from computer" does, after the unsaved-changes guard.
    void openFile(const QString &path);

    // Undo and redo, after committing what is typed but not yet committed.
    void undo();
    void redo();
    // Typed values of the normal-press panel and unrecorded bound values
    // become a step of their own, so undo, a guard or a close never drops them.
    void commitPending();
    // Asks to save unsaved changes first; false when the user cancelled (or
    // the save did not happen), so the action that would discard them stops.
    bool keepOrDiscardChanges();
    // Offers the unsaved settings that a run which ended abnormally left behind.
    void offerRecovery();
    // Shows what undo or redo put into the model, keeping page and button.
    void showRestoredModel();

    const Platform platform;
    Document document;
    Model &model = document.model;
    HexImage &image = document.image;
    // The settings as last read from the Tavik in this run.
    std::optional<Model> readFromTavik;
    RecoveryFile *recovery = nullptr;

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
    DeviceTransfer *device = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Loads a file the user chose; no question first.
    void loadFile(const QString &path);
    void installShortcuts();
    void showModified(bool modified);
    // The model on the Exp. Input and Global tabs, once they are built.
    void showSideTabs();
    void setIcon(const QString &path, const IconImages &read);
    void fillBlack();
    void buildTitle();
    void buildNotebook();
    void buildControlBar();
};

// Styles shared by the panels: "color: ...; background: ...".
QString colours(const QString &text, const QString &background);

} // namespace bq
