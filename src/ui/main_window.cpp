#include "main_window.h"
#include "sheet_action.h"
#include "compare_dialog.h"
#include "button_pages.h"
#include "cross_page_editing.h"
#include "complete_after_paint.h"
#include "focus_order.h"
#include "dialogs.h"
#include "exp_input_tab.h"
#include "global_tab.h"
#include "info_panel.h"
#include "normal_press_panel.h"
#include "pictures.h"
#include "ridge_style.h"
#include "widget_colours.h"
#include "document/recovery_file.h"

#include <QAccessible>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

namespace bq {

namespace {

struct ControlButton {
    const char *text;
    int x;
    void (MainWindow::*handler)();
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

QString colours(const QString &text, const QString &background)
{
    return QStringLiteral("color: %1; background: %2;").arg(text, background);
}

MainWindow::MainWindow(const Platform &p, Building building, QWidget *parent) : QWidget(parent), platform(p)
{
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
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize s = screen->size();
        move(platform.windowPosition(s.width(), s.height()));
    }
    fillBlack();

    buildTitle();
    buildNotebook();
    pages = new ButtonPages(*this, frame_tab_buttons);
    normalPress = new NormalPressPanel(*this, frame_tab_buttons);
    buildControlBar();

    setAcceptDrops(true);
    connect(&document, &Document::restored, this, &MainWindow::showRestoredModel);
    connect(&document, &Document::modifiedChanged, this, &MainWindow::showModified);
    recovery = new RecoveryFile(document, RecoveryFile::defaultFolder(), this);
    connect(recovery, &RecoveryFile::cannotWrite, this, [this](const QString &why) {
        dialogs::error(this, QStringLiteral("Unsaved changes cannot be kept for recovery after a crash.\n\n%1").arg(why));
    });
    installShortcuts();
    addSheetAction(*this);
    addCompareAction(*this);
    if (building == Building::Whole)
        completeWindow();
    else
        completeAfterFirstPaint(*this);
    setIcon(iconPath, iconRead.get());
}

void MainWindow::completeWindow()
{
    if (isComplete())
        return;
    pages->fillRemainingPages();
    // Created last, so it lies above everything else when shown. It lies
    // off the window until the logo brings it in; a child made after its
    // window is shown stays hidden unless shown itself.
    info = new InfoPanel(*this);
    if (isVisible())
        info->show();
    expInput = new ExpInputTab(*this, frame_tab_expinput);
    global = new GlobalTab(*this, frame_tab_global);
    if (pages->hasShownModel())
        showSideTabs();
    installCrossPageEditing(*this);
    // Tab reaches them where the layout shows them, not after the control bar.
    QWidget *after = lastFocusStop(pages->widget(0));
    for (int p = 1; p < PAGES; ++p)
        after = moveFocusAfter(after, pages->widget(p));
    moveFocusAfter(moveFocusAfter(lastFocusStop(normalPress), frame_tab_expinput), frame_tab_global);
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
        dialogs::error(this, QStringLiteral("GUI\n\n%1: %2").arg(path, read.problem));
        return;
    }
    setWindowIcon(bq::windowIcon(read));
}

void MainWindow::fillBlack()
{
    // The first child, so everything else lies above it. The black is this
    // area's own: the frames above it let it show through, and the controls
    // keep the toolkit's palette (their frames are drawn from it).
    auto *area = new QFrame(this);
    area->setObjectName(QStringLiteral("frame_black"));
    area->setGeometry(0, 0, platform.app_width, platform.app_height);
    setBackground(area, platform.kleur_back);
}

void MainWindow::buildTitle()
{
    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("label_titel"));
    showPicture(title, platform, QStringLiteral("titel.png"));
    setBackground(title, platform.kleur_back);
    title->setGeometry((platform.app_width - 501) / 2, 3, 501, 55);
}

void MainWindow::buildNotebook()
{
    mainNotebook = new QTabWidget(this);
    mainNotebook->setObjectName(QStringLiteral("main_notebook"));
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
    frame_controls = new QFrame(this);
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
    setFlatPicture(logo, platform.kleur_back);
    connect(logo, &QPushButton::clicked, this, [this] { info->press_logo(); });

    const ControlButton buttons[] = {
        {"load from\n computer", 100, &MainWindow::press_load_from_computer, "button_load_from_computer",
         "Load settings from a file (Ctrl+O)"},
        {"save to\n computer", 230, &MainWindow::press_save_to_computer, "button_save_to_computer",
         "Save the settings to a file (Ctrl+S)"},
        {"load from\n Tavik", 410, &MainWindow::press_load_from_device, "button_load_from_device"},
        {"send to\n Tavik", 540, &MainWindow::press_save_to_device, "button_save_to_device"},
        {"update\n firmware", platform.updateFirmwareX, &MainWindow::press_update_firmware, "button_update_firmware"},
    };
    // Ridge of width 3, the focus ring in the highlight background, and
    // yellow while active (under the mouse or pressed).
    const ControlColours colours{QColor(platform.kleur_btn_front), QColor(platform.kleur_back),
                                 QColor(platform.kleur_btn_back), QColor(platform.kleur_back),
                                 QColor(platform.kleur_geel)};
    for (const ControlButton &b : buttons) {
        auto *button = new QPushButton(QLatin1String(b.text), frame_controls);
        button->setObjectName(QLatin1String(b.objectName));
        if (b.toolTip)
            button->setToolTip(QLatin1String(b.toolTip));
        button->setGeometry(b.x, 15, 110, 50);
        button->setFont(platform.FONT_KNOP_MENU);
        styleControlButton(button, colours);
        const auto handler = b.handler;
        connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    }
}

void MainWindow::startUp(const QString &file)
{
    const QString path = platform.asset(QStringLiteral("default.hex"));
    finishDecode(loadImageFile(path, image, model));
    // A file named at start replaces the template; a refused one leaves it.
    bool opened = false;
    if (!file.isEmpty()) {
        const DecodeResult result = loadImageFile(file, image, model);
        finishDecode(result);
        opened = result.decoded;
    }
    document.startFresh(opened ? file : QString());
    pages->setCurrentIndex(0);
    mainNotebook->setCurrentIndex(0);
}

void MainWindow::finishDecode(const DecodeResult &result)
{
    for (const Message &m : result.messages) {
        if (m.kind == Message::Error)
            dialogs::error(this, m.text);
        else
            dialogs::information(this, m.text);
    }
    if (result.decoded)
        showDecodedModel();
}

void MainWindow::showDecodedModel()
{
    pages->showModel();
    model.blocksavecurrentsettings = true;
    normalPress->press_button(0);
    model.blocksavecurrentsettings = false;
    showSideTabs();
}

void MainWindow::showSideTabs()
{
    if (!isComplete())
        return; // shown as they are built
    expInput->showModel();
    global->showModel();
}

} // namespace bq
