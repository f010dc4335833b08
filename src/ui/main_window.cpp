#include "main_window.h"
#include "panels/button_pages.h"
#include "actions/compare_dialog.h"
#include "actions/compare_file.h"
#include "actions/history_actions.h"
#include "actions/gear_actions.h"
#include "actions/midi_actions.h"
#include "document/gear_names.h"
#include "widgets/complete_after_paint.h"
#include "widgets/design_scroll.h"
#include "editing/cross_page_editing.h"
#include "actions/device_actions.h"
#include "widgets/dialogs.h"
#include "actions/edit_history.h"
#include "panels/exp_input_tab.h"
#include "actions/file_actions.h"
#include "actions/file_open_events.h"
#include "widgets/focus_order.h"
#include "widgets/accessible_names.h"
#include "widgets/menu_keys.h"
#include "panels/global_tab.h"
#include "panels/info_panel.h"
#include "actions/load_messages.h"
#include "panels/normal_press_panel.h"
#include "look/pictures.h"
#include "look/ridge_style.h"
#include "actions/sheet_action.h"
#include "actions/unsaved_guard.h"
#include "look/widget_colours.h"
#include "document/recovery_file.h"
#include "transfer/runtime_folder.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <functional>

namespace bq {

namespace {

struct ControlButton {
    const char *text;
    int x;
    std::function<void()> handler;
    const char *objectName;
    const char *toolTip = nullptr; // names the key that does the same
};

// Unfilled: the window's black area shows through.
QFrame *tabFrame(const char *name)
{
    auto *frame = new QFrame;
    frame->setObjectName(QLatin1String(name));
    return frame;
}

} // namespace

MainWindow::MainWindow(const Platform &p, Building building, QWidget *parent)
    : QWidget(parent), m_platform(p), m_missingOwnFiles(missingFiles(p.path_bin, p.ownFiles()))
{
    const Platform &platform = m_platform;
    setObjectName(QStringLiteral("main_window"));
    // The mark shows as "*" while there are unsaved changes.
    setWindowTitle(titel() + QStringLiteral("[*]"));
    // Asked before this window starts threads of its own: the accessibility
    // bridge connects to the session bus when first asked for, and with no
    // bus address libdbus forks a helper to find one. A child forked while
    // another thread holds a lock can wait for that lock forever, and the
    // window with it.
    QAccessible::isActive();
    // Read on a second core while the window is built.
    const QString iconPath = platform.asset(platform.iconFile);
    std::future<IconImages> iconRead = readIconImagesInBackground(iconPath);
    // The control bar's logo and the footswitch buttons, needed at once.
    readAhead(platform, QStringLiteral("logo.png"));
    readAhead(platform, QStringLiteral("button.png"));
    setFixedSize(platform.app_width, platform.app_height);
    // The program fits it to its screen afterwards (fitWindowToScreen).
    m_design = hostDesignInScrollArea(*this, size());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize s = screen->size();
        move(platform.windowPosition(s.width(), s.height()));
    }
    fillBlack();

    buildTitle();
    buildNotebook();
    gear = new GearNames(gearFolder(), this);
    pages = new ButtonPages(m_document, selection, platform, *gear, frame_tab_buttons);
    normalPress = new NormalPressPanel(m_document, selection, platform, *gear, frame_tab_buttons);
    buildActions();
    buildControlBar();

    setAcceptDrops(true);
    installMenuKeys(*this);
    nameWindowsAsTheyShow();
    if (building == Building::Whole)
        completeWindow();
    else
        completeAfterFirstPaint(*this, [this] { completeWindow(); });
    setIcon(iconPath, iconRead.get());
}

void MainWindow::buildActions()
{
    recovery = new RecoveryFile(m_document, RecoveryFile::defaultFolder(), this);
    connect(recovery, &RecoveryFile::cannotWrite, this, [this](const QString &why) {
        dialogs::error(this, QStringLiteral("Unsaved changes cannot be kept for recovery after a crash.\n\n%1").arg(why));
    });
    guard = new UnsavedGuard(m_document, *recovery, *this);
    history = new EditHistory(m_document, *this);
    files = new FileActions(m_document, *guard, *this);
    fileOpens = new FileOpenEvents([this](const QString &path) { openInsteadOfStart(path); },
                                   [this](const QString &path) { files->openFile(path); }, this);
    device = new DeviceActions(m_document, *guard, *this);
    addSheetAction(m_document, *this, gear);
    addCompareAction(m_document, *device, *this, &gear->library());
    addCompareFileAction(m_document, *this, &gear->library());
    tavikHistory = new HistoryActions(m_document, *guard, *device, *this);
    gearActions = new GearActions(m_document, *gear, *normalPress, *this);
    midi = new MidiActions(m_document, selection, *gear, *normalPress, [this] { mainNotebook->setCurrentIndex(0); }, *this);
    device->setGear(&gear->library());
    tavikHistory->history().setGear(&gear->library());
}

void MainWindow::completeWindow()
{
    if (isComplete())
        return;
    pages->fillRemainingPages();
    // Created last, so it lies above everything else when shown. It lies
    // off the window, hidden, until the logo brings it in.
    info = new InfoPanel(m_document, m_platform, m_design);
    connect(info, &InfoPanel::testConnectionPressed, device, &DeviceActions::test_connection);
    tavikHistory->addToMenuOf(*info);
    gearActions->addToMenuOf(*info);
    midi->addToMenuOf(*info);
    connect(info, &InfoPanel::programmerPressed, device, &DeviceActions::choose_programmer);
    expInput = new ExpInputTab(m_document, m_platform, *gear, frame_tab_expinput);
    gearActions->attach(*expInput);
    global = new GlobalTab(m_document, m_platform, frame_tab_global);
    // Built after the first load was shown: they show it now.
    if (pages->hasShownModel()) {
        expInput->showModel();
        global->showModel();
    }
    gearActions->addToMenusOf(
        installCrossPageEditing(m_document, selection, *pages, *mainNotebook, *frame_tab_buttons, *this));
    // Tab reaches them where the layout shows them, not after the control bar.
    QWidget *after = lastFocusStop(pages->widget(0));
    for (int p = 1; p < PAGES; ++p)
        after = moveFocusAfter(after, pages->widget(p));
    moveFocusAfter(moveFocusAfter(lastFocusStop(normalPress), frame_tab_expinput), frame_tab_global);
    nameFromCaptions(this);
    gear->load();
}

MainWindow::~MainWindow()
{
    // The panels record into the document (a field losing focus as the window
    // goes), so they go before it does.
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
}

void MainWindow::setIcon(const QString &path, const IconImages &read)
{
    if (read.images.isEmpty()) {
        // In a damaged install start-up's one box names the icon among the rest.
        if (!damagedInstall())
            dialogs::error(this, QStringLiteral("GUI\n\n%1: %2").arg(path, read.problem));
        return;
    }
    setWindowIcon(bq::windowIcon(read));
}

bool MainWindow::damagedInstall() const
{
    // Without the template nothing works; then the box names all that is
    // missing. A picture missing alone is named where it is drawn, the icon
    // alone has its own box, and the editor starts normally without either.
    return m_missingOwnFiles.contains(QStringLiteral("default.hex"));
}

void MainWindow::fillBlack()
{
    const Platform &platform = m_platform;
    // The first child, so everything else lies above it. The black is this
    // area's own: the frames above it let it show through, and the controls
    // keep the toolkit's palette (their frames are drawn from it).
    auto *area = new QFrame(m_design);
    area->setObjectName(QStringLiteral("frame_black"));
    area->setGeometry(0, 0, platform.app_width, platform.app_height);
    setBackground(area, platform.kleur_back);
}

void MainWindow::buildTitle()
{
    const Platform &platform = m_platform;
    auto *title = new QLabel(m_design);
    title->setObjectName(QStringLiteral("label_titel"));
    showPicture(title, platform, QStringLiteral("titel.png"));
    setBackground(title, platform.kleur_back);
    title->setGeometry((platform.app_width - 501) / 2, 3, 501, 55);
}

void MainWindow::buildNotebook()
{
    const Platform &platform = m_platform;
    mainNotebook = new QTabWidget(m_design);
    mainNotebook->setObjectName(QStringLiteral("main_notebook"));
    mainNotebook->setAccessibleName(QStringLiteral("Tabs"));
    mainNotebook->setGeometry(platform.mainNotebook);
    styleNotebook(mainNotebook, platform);
    frame_tab_buttons = tabFrame("frame_tab_buttons");
    frame_tab_expinput = tabFrame("frame_tab_expinput");
    frame_tab_global = tabFrame("frame_tab_global");
    mainNotebook->addTab(frame_tab_buttons, QStringLiteral("Buttons"));
    mainNotebook->addTab(frame_tab_expinput, QStringLiteral("Exp. Input"));
    mainNotebook->addTab(frame_tab_global, QStringLiteral("Global"));
}

void MainWindow::buildControlBar()
{
    const Platform &platform = m_platform;
    frame_controls = new QFrame(m_design);
    frame_controls->setObjectName(QStringLiteral("frame_controls"));
    frame_controls->setGeometry(platform.controlBar);
    frame_controls->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame_controls->setLineWidth(2);
    styleControlFrame(frame_controls, platform.kleur_back);

    auto *logo = new QPushButton(frame_controls);
    logo->setObjectName(QStringLiteral("button_logo"));
    const QPixmap logoPicture = picture(platform, QStringLiteral("logo.png"));
    const QSize logoSize = logoPicture.deviceIndependentSize().toSize(); // the same at 2x
    logo->setIcon(QIcon(logoPicture));
    logo->setIconSize(logoSize);
    logo->setGeometry(QRect(QPoint(1, 2), logoSize));
    logo->setFlat(true);
    logo->setAccessibleName(QStringLiteral("About Brisko Quarnel"));
    setFlatPicture(logo, platform.kleur_back, platform.kleur_geel);
    connect(logo, &QPushButton::clicked, this, [this] { info->press_logo(); });

    const ControlButton buttons[] = {
        {"load from\n computer", 100, [this] { files->press_load_from_computer(); }, "button_load_from_computer",
         "Load settings from a file (Ctrl+O)"},
        {"save to\n computer", 230, [this] { files->press_save_to_computer(); }, "button_save_to_computer",
         "Save the settings to a file (Ctrl+S)"},
        {"load from\n Tavik", 410, [this] { device->press_load_from_device(); }, "button_load_from_device"},
        {"send to\n Tavik", 540, [this] { device->press_save_to_device(); }, "button_save_to_device"},
        {"update\n firmware", platform.updateFirmwareX, [this] { device->press_update_firmware(); },
         "button_update_firmware"},
    };
    // Ridge of width 3, the focus ring in the highlight background, and
    // yellow while active (under the mouse or pressed). That ring can hardly
    // be told from the black, so keyboard focus adds a yellow one inside it.
    const ControlColours colours{QColor(platform.kleur_btn_front), QColor(platform.kleur_back),
                                 QColor(platform.kleur_btn_back), QColor(platform.kleur_back),
                                 QColor(platform.kleur_geel), QColor(platform.kleur_geel)};
    for (const ControlButton &b : buttons) {
        auto *button = new QPushButton(QLatin1String(b.text), frame_controls);
        button->setObjectName(QLatin1String(b.objectName));
        if (b.toolTip)
            button->setToolTip(QLatin1String(b.toolTip));
        button->setGeometry(b.x, 15, 110, 50);
        button->setFont(platform.FONT_KNOP_MENU);
        styleControlButton(button, colours);
        connect(button, &QPushButton::clicked, this, b.handler);
    }
}

void MainWindow::startUp(const QString &file)
{
    const QString path = m_platform.asset(QStringLiteral("default.hex"));
    Model &model = m_document.model;
    HexImage &image = m_document.image;
    // Without the template the image stays empty, which no save or send accepts.
    if (damagedInstall())
        dialogs::error(this, damagedInstallMessage(m_platform.path_bin, m_missingOwnFiles));
    else
        finishDecode(this, m_document, loadImageFile(path, image, model));
    m_document.startFresh(QString());
    if (!file.isEmpty())
        openInsteadOfStart(file);
    pages->setCurrentIndex(0);
    mainNotebook->setCurrentIndex(0);
    fileOpens->startUpShown();
}

void MainWindow::openInsteadOfStart(const QString &file)
{
    // Replaces the template as if it had never been shown: no undo step back
    // to it. A refused file leaves what was there.
    const DecodeResult result = loadImageFile(file, m_document.image, m_document.model);
    finishDecode(this, m_document, result);
    if (result.decoded)
        m_document.startFresh(file);
}

void MainWindow::offerRecovery() { guard->offerRecovery(); }

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (guard->mayClose())
        event->accept();
    else
        event->ignore();
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!FileActions::droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QString path = FileActions::droppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    files->openFile(path);
}

} // namespace bq
