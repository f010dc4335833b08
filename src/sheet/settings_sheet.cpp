/*
 * Draws the settings as a seven-page A4 landscape PDF: one sheet for each button page, then one
 * for the expression input and the global options. The public writer opens the target, sets up the
 * PDF device and a painter, and passes the painter down through the page functions to small
 * drawing helpers. Blocks of text stack by handing on the y that the line helper returns; that
 * helper sets the font, while its callers choose the pen.
 */
#include "settings_sheet.h"
#include "formats/settings_words.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>

namespace bq {

namespace {

// Page geometry in points (1/72 inch) of A4 landscape.
constexpr qreal kPageW = 842;
constexpr qreal kPageH = 595;
constexpr qreal kMargin = 36;
const QRectF kDevice(kMargin, 96, 330, 450);
// The words start 20 points right of the device. Two columns of 202 points with a gap of 16 fill
// 386 to 806, where the right margin begins.
constexpr qreal kWordsLeft = kMargin + 350;
constexpr qreal kColumnW = (kPageW - kMargin - kWordsLeft - 16) / 2;

QFont font(qreal points, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    // No ligatures: "Off" must stay three letters for whoever searches the text.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// Black or white text, whichever reads on the fill.
QColor textOn(const QColor &fill)
{
    // Weighted by how bright each colour looks to the eye. Yellow #FFCC00 gives about 0.77 and
    // takes black; red #CC0000 gives about 0.24 and takes white.
    const qreal luminance = 0.299 * fill.redF() + 0.587 * fill.greenF() + 0.114 * fill.blueF();
    return luminance > 0.6 ? Qt::black : Qt::white;
}

void drawHeader(QPainter &p, const QString &title, const QString &source)
{
    p.setPen(Qt::black);
    p.setFont(font(20, true));
    p.drawText(QRectF(kMargin, kMargin - 6, kPageW - 2 * kMargin, 30), Qt::AlignLeft | Qt::AlignVCenter, title);
    p.setFont(font(9));
    p.setPen(QColor(90, 90, 90));
    const QString line = titel() + (source.isEmpty() ? QString() : QStringLiteral("  -  ") + source);
    p.drawText(QRectF(kMargin, kMargin + 24, kPageW - 2 * kMargin, 16), Qt::AlignLeft | Qt::AlignVCenter, line);
}

// One footswitch: its LCD with the name on the LED colour, the switch and the IA number.
void drawSwitch(QPainter &p, const QRectF &cell, const IA &ia, int button)
{
    const QColor led(colors(ia.color));
    const QRectF lcd(cell.left() + 8, cell.top() + 10, cell.width() - 16, 52);
    p.setPen(QPen(QColor(200, 200, 200), 1));
    // Index 0 means no LED colour, yet its swatch is nearly black, so the LCD is drawn white with
    // a black name instead.
    p.setBrush(ia.color == 0 ? QColor(Qt::white) : led);
    p.drawRoundedRect(lcd, 4, 4);
    p.setPen(ia.color == 0 ? Qt::black : textOn(led));
    p.setFont(font(22, true));
    p.drawText(lcd, Qt::AlignCenter, ia.name);
    // Halfway between the LCD and the strip kept for the label: in a cell 215 high the centre lies
    // 129.5 below the top, and a radius of 34 clears both.
    const QPointF centre(cell.center().x(), (lcd.bottom() + cell.bottom() - 18) / 2);
    p.setPen(QPen(QColor(160, 160, 160), 2));
    p.setBrush(QColor(70, 70, 70));
    p.drawEllipse(centre, 34, 34);
    p.setBrush(QColor(140, 140, 140));
    p.drawEllipse(centre, 20, 20);
    p.setPen(QColor(220, 220, 220));
    p.setFont(font(9));
    p.drawText(QRectF(cell.left(), cell.bottom() - 22, cell.width(), 14), Qt::AlignCenter,
               QStringLiteral("IA %1  (%2)").arg(iaNumber(button)).arg(colourName(ia.color)));
}

// The device from above: switches 4 to 6 in the upper row, 1 to 3 below.
void drawDevice(QPainter &p, const Model &model, int page)
{
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(40, 40, 44));
    p.drawRoundedRect(kDevice, 12, 12);
    const qreal cellW = (kDevice.width() - 20) / 3;
    const qreal cellH = (kDevice.height() - 20) / 2;
    for (int pos = 0; pos < 6; ++pos) {
        // y grows downwards, so row 1 is the lower one; position 4 lands in the upper row, middle
        // column.
        const int row = pos < 3 ? 1 : 0;
        const QRectF cell(kDevice.left() + 10 + (pos % 3) * cellW, kDevice.top() + 10 + row * cellH, cellW, cellH);
        drawSwitch(p, cell, model.ias[page * 6 + pos], page * 6 + pos);
    }
}

// Lines of text from the top of a column; returns where the next line goes.
qreal drawLines(QPainter &p, qreal x, qreal y, qreal width, const QStringList &lines, const QFont &f)
{
    p.setFont(f);
    const QFontMetricsF m(f, p.device()); // measured at the PDF's resolution, not the screen's
    for (const QString &line : lines) {
        // The height of 1000 is only room to wrap in; the measured height serves the drawing and
        // the step to the next line. Measuring and drawing must share width and flags, or lines
        // could overlap.
        const QRectF box = m.boundingRect(QRectF(x, y, width, 1000), Qt::TextWordWrap, line);
        p.drawText(QRectF(x, y, width, box.height()), Qt::TextWordWrap, line);
        y += box.height() + 3;
    }
    return y;
}

void drawButtonWords(QPainter &p, const Model &model, int page, const GearLibrary *gear)
{
    // Two columns: switches 1 to 3, then 4 to 6.
    qreal y = 0;
    for (int pos = 0; pos < 6; ++pos) {
        const ButtonWords w = buttonWords(model, page * 6 + pos, gear);
        const qreal x = kWordsLeft + (pos / 3) * (kColumnW + 16);
        // Positions 0 and 3 start a column, so y returns to the top; the others carry on below the
        // previous button.
        if (pos % 3 == 0)
            y = kDevice.top();
        p.setPen(Qt::black);
        y = drawLines(p, x, y, kColumnW, {w.heading}, font(12, true));
        p.setPen(QColor(70, 70, 70));
        y = drawLines(p, x, y, kColumnW, {w.details}, font(9.5));
        p.setPen(Qt::black);
        y = drawLines(p, x + 6, y + 2, kColumnW - 6,
                      w.commands.isEmpty() ? QStringList{QStringLiteral("no commands")} : w.commands, font(10.5));
        y += 14;
    }
}

void drawButtonPage(QPainter &p, const Model &model, int page, const QString &source, const GearLibrary *gear)
{
    drawHeader(p, pageHeading(model, page), source);
    drawDevice(p, model, page);
    drawButtonWords(p, model, page, gear);
}

void drawOptionsPage(QPainter &p, const Model &model, const QString &source, const GearLibrary *gear)
{
    drawHeader(p, QStringLiteral("Exp. Input and Global"), source);
    const qreal columnW = (kPageW - 2 * kMargin - 30) / 2;
    QStringList input = inputWords(model, gear);
    p.setPen(Qt::black);
    // takeFirst needs a non-empty list and removes the line used as heading, so the list drawn
    // next holds only the rest.
    qreal y = drawLines(p, kMargin, kDevice.top(), columnW, {QStringLiteral("Exp. Input: ") + input.takeFirst()},
                        font(13, true));
    drawLines(p, kMargin, y + 6, columnW, input, font(10));
    y = drawLines(p, kMargin + columnW + 30, kDevice.top(), columnW, {QStringLiteral("Global")}, font(13, true));
    drawLines(p, kMargin + columnW + 30, y + 6, columnW, globalWords(model), font(10));
}

} // namespace

QString sheetNameFor(const QString &settingsFile)
{
    if (settingsFile.isEmpty())
        return QStringLiteral("settings.pdf");
    const QFileInfo info(settingsFile);
    // Only the last suffix is replaced: live.v2.bin becomes live.v2.pdf in the same folder.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".pdf"));
}

Outcome writeSettingsSheet(const Model &model, const QString &pdfPath, const QString &source,
                           const GearLibrary *gear)
{
    // Writes go to a temporary file until the commit, so a return before it leaves an existing PDF
    // as it was.
    QSaveFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly))
        return Outcome::failure(QStringLiteral("Could not save \"%1\":\n%2").arg(pdfPath, file.errorString()));
    {
        // The block destroys the painter, then the writer, before the commit; the PDF is complete
        // only once painting has ended.
        QPdfWriter writer(&file);
        writer.setTitle(titel() + QStringLiteral(" settings"));
        writer.setCreator(titel());
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
        // One device unit per point, so positions and font sizes share one scale.
        writer.setResolution(72);
        QPainter p(&writer);
        if (!p.isActive())
            return Outcome::failure(QStringLiteral("Could not draw the sheet \"%1\".").arg(pdfPath));
        p.setRenderHint(QPainter::Antialiasing);
        for (int page = 0; page < PAGES; ++page) {
            drawButtonPage(p, model, page, source, gear);
            // Runs after the sixth button page too, which opens the page for the options.
            writer.newPage();
        }
        drawOptionsPage(p, model, source, gear);
    }
    // Also fails when an earlier write failed, so a full disk met while drawing is reported here.
    if (!file.commit())
        return Outcome::failure(QStringLiteral("Could not save \"%1\":\n%2").arg(pdfPath, file.errorString()));
    return Outcome::success();
}

} // namespace bq
