#pragma once
// The one fixed-size editor window. It owns the settings image and the model
// and is the hub through which the panels reach each other.
#include "image/hex_image.h"
#include "image/settings_map.h"
#include "model/model.h"
#include "platform.h"

#include <QWidget>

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

class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(const Platform &platform, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Reads the template image and shows it; the first page tab is selected.
    void startUp();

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

    const Platform platform;
    Model model;
    HexImage image;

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

private:
    void setIcon();
    void fillBlack();
    void buildTitle();
    void buildNotebook();
    void buildControlBar();
};

// Styles shared by the panels: "color: ...; background: ...".
QString colours(const QString &text, const QString &background);
// The one style of every notebook: black around and behind the tabs, no gap
// between the border and the tab contents.
QString notebookStyle(const Platform &platform);

} // namespace bq
