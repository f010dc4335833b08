/*
 * Builds a framed panel that tells the editor, build and firmware versions and offers buttons for
 * the web page and for closing. It starts hidden and outside the window; press_logo() brings it
 * into view and close_info() puts it back. The text is rebuilt whenever the document reports a
 * change, whether or not the panel is in view. Web addresses go through a replaceable function,
 * and the two platform-dependent buttons merely emit signals.
 */
#include "panels/info_panel.h"
#include "document/document.h"
#include "platform/platform.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace bq {

namespace {

// Serves as the border's width in the style sheet and as the inset of the inner widget, so the two
// stay equal.
constexpr int kBorder = 2;

// "color: ...; background: ...".
QString colours(const QString &text, const QString &background)
{
    return QStringLiteral("color: %1; background: %2;").arg(text, background);
}

} // namespace

std::function<void(const QUrl &)> InfoPanel::opener = [](const QUrl &url) { QDesktopServices::openUrl(url); };

// Reads `opener` at the moment of the call, so a replacement also takes effect for a panel built
// earlier.
void InfoPanel::youtube(const QString &url) { opener(QUrl(url)); }

InfoPanel::InfoPanel(const Document &document, const Platform &p, QWidget *window)
    : QFrame(window), document(document)
{
    setObjectName(QStringLiteral("frame_info"));
    // With a width of 400, a left edge at -1250 puts the right edge at -850, outside the window.
    setGeometry(kHiddenX, 220, 400, 280);
    // Closed: out of the Tab chain and the screen reader's view as well.
    hide();
    setAccessibleName(QStringLiteral("About"));
    // The #frame_info selector keeps the ridge off the labels inside: a QLabel is a QFrame too,
    // and a bare QFrame rule would reach it.
    setStyleSheet(QStringLiteral("QFrame#frame_info { background: %1; border: %2px ridge #777777; }")
                      .arg(p.kleur_grijs)
                      .arg(kBorder));
    // The widgets stand inside the border, so the text does not hide it.
    auto *inside = new QWidget(this);
    // Leaves 396 x 276 of the panel's 400 x 280.
    inside->setGeometry(kBorder, kBorder, width() - 2 * kBorder, height() - 2 * kBorder);

    label_firmware = new QLabel(inside);
    label_firmware->setObjectName(QStringLiteral("label_firmware"));
    label_firmware->setGeometry(0, 10, 395, 120);
    label_firmware->setFont(p.FONT);
    label_firmware->setAlignment(Qt::AlignCenter);
    label_firmware->setStyleSheet(colours(p.kleur_front, p.kleur_grijs));
    updateText();
    // A read from Tavik tells its firmware version.
    connect(&document, &Document::changed, this, &InfoPanel::updateText);

    // The focus turns the border yellow, as the window marks focus elsewhere.
    const QString buttonStyle =
        QStringLiteral("QPushButton { %1 border: 1px solid %2; } QPushButton:focus { border-color: %3; }")
            .arg(QStringLiteral("%1"), QStringLiteral("%2"), p.kleur_geel);
    auto *web = new QPushButton(QStringLiteral(BQ_MAKER_URL), inside);
    web->setObjectName(QStringLiteral("button_web_address"));
    web->setAccessibleDescription(QStringLiteral("Opens the download page in the web browser"));
    web->setGeometry(155, 130, 90, 30);
    // buttonStyle still contains %1 and %2, because its own arg() put these marks back while
    // filling in %3. Here they become the colours and the border without focus.
    web->setStyleSheet(buttonStyle.arg(colours(p.kleur_back, p.kleur_front), p.kleur_back));
    connect(web, &QPushButton::clicked, this, [] { youtube(QStringLiteral(BQ_DOWNLOAD_URL)); });

    auto *close = new QPushButton(QStringLiteral("Close this window"), inside);
    close->setObjectName(QStringLiteral("button_close_info"));
    close->setGeometry(125, 200, 150, 40);
    close->setFont(p.FONT);
    close->setStyleSheet(buttonStyle.arg(colours(p.kleur_back, p.kleur_front), p.kleur_back));
    connect(close, &QPushButton::clicked, this, &InfoPanel::close_info);

    if (p.testConnectionButton) {
        auto *test = new QPushButton(QStringLiteral("Test Connection"), inside);
        test->setObjectName(QStringLiteral("button_test_connection"));
        test->setGeometry(125, 250, 150, 20);
        test->setFont(p.FONT);
        // Light text on the grey: dark text there could hardly be read.
        test->setStyleSheet(buttonStyle.arg(colours(p.kleur_front, p.kleur_btn_grijs), p.kleur_back));
        connect(test, &QPushButton::clicked, this, &InfoPanel::testConnectionPressed);
        auto *programmer = new QPushButton(QStringLiteral("Programmer…"), inside);
        programmer->setObjectName(QStringLiteral("button_programmer"));
        programmer->setGeometry(280, 250, 100, 20);
        programmer->setFont(p.FONT);
        programmer->setStyleSheet(test->styleSheet());
        connect(programmer, &QPushButton::clicked, this, &InfoPanel::programmerPressed);
    }
}

void InfoPanel::press_logo()
{
    // Changes x alone; the y of 220 from the constructor stays.
    move(kShownX, y());
    show();
    // Above the tabs and the control bar, also those a panel raised since.
    raise();
}

void InfoPanel::close_info()
{
    move(kHiddenX, y());
    hide();
}

void InfoPanel::updateText()
{
    // The last line reads on into the web button, which starts at y 130, just where the label
    // ends.
    label_firmware->setText(QStringLiteral("Editor: %1\n(Build: %2)\n\nFirmware: %3\n\nLatest software and firmware on")
                                .arg(QLatin1String(VERSION), QLatin1String(BUILD), document.model.FIRMWARE));
    // simplified() turns the line breaks into single spaces, so the spoken name is one line.
    label_firmware->setAccessibleName(label_firmware->text().simplified());
}

} // namespace bq
