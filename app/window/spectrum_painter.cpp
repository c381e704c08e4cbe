#include "app/window/spectrum_painter.h"

#include <QFontMetrics>
#include <QImage>

namespace verevav {

namespace {

const QColor kGround(64, 64, 64);
const QColor kLightGrey(221, 221, 221);
const QColor kScaleGrey(128, 128, 128);
const QColor kBarGrey(80, 80, 80);
const QColor kBarGreen(0, 176, 0);
const QColor kYellow(255, 255, 0);

QColor colourOf(Pixel p) { return QColor(redOf(p), greenOf(p), blueOf(p)); }

// A line from (x, y) to (x2, y), x2 left out.
void horizontal(QPainter& p, int x, int x2, int y, const QColor& c) {
    if (x2 > x) p.fillRect(x, y, x2 - x, 1, c);
}
// A line from (x, y) to (x, y2), y2 left out.
void vertical(QPainter& p, int x, int y, int y2, const QColor& c) {
    if (y2 > y) p.fillRect(x, y, 1, y2 - y, c);
}
// The outline of the rectangle (l, t) to (r, b), one pixel wide, inside it.
void outline(QPainter& p, int l, int t, int r, int b, const QColor& c) {
    if (r <= l || b <= t) return;
    horizontal(p, l, r, t, c);
    horizontal(p, l, r, b - 1, c);
    vertical(p, l, t, b, c);
    vertical(p, r - 1, t, b, c);
}
// A filled rectangle with its outline.
void box(QPainter& p, int l, int t, int r, int b, const QColor& fill, const QColor& line) {
    if (r <= l || b <= t) return;
    p.fillRect(l, t, r - l, b - t, fill);
    outline(p, l, t, r, b, line);
}

// The labels' font: "Courier New" in cells 13 pixels high, or the nearest
// monospace face the system has; drawn crisp, without smoothing.
QFont labelFontOf() {
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setStyleStrategy(QFont::NoAntialias);
    for (int size = 13; size >= 6; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= 13) break;
    }
    return font;
}

}  // namespace

SpectrumPainter::SpectrumPainter() : font_(labelFontOf()), ascent_(QFontMetrics(font_).ascent()) {}

QRect SpectrumPainter::waterfallRect(int clientHeight) {
    return QRect(kWaterfallLeftColumn, displayOffset(clientHeight) + 370, kWaterfallShownWidth, kWaterfallShownRows);
}

void SpectrumPainter::drawLabel(QPainter& p, int x, int top, const char* text, bool rightAligned) const {
    const QString s = QString::fromLatin1(text);
    if (rightAligned) x -= QFontMetrics(font_).horizontalAdvance(s);
    p.drawText(x, top + ascent_, s);
}

void SpectrumPainter::paint(QPainter& p, QSize client, const SpectrumFrame& frame, bool addRow) {
    const int Y = displayOffset(client.height());
    const int X = client.width() - 925;

    // 1. The ground.
    p.fillRect(0, 0, client.width(), client.height(), kGround);

    // 2. The waterfall, newest row on top; the ring is drawn in two slices.
    if (addRow) rows_.push(frame.row);
    const QImage ring(reinterpret_cast<const uchar*>(rows_.storage()), kWaterfallShownWidth, kWaterfallShownRows,
                      kWaterfallShownWidth * static_cast<int>(sizeof(Pixel)), QImage::Format_RGB32);
    const int top = rows_.top();
    const QRect shown = waterfallRect(client.height());
    p.drawImage(QPoint(shown.x(), shown.y()), ring, QRect(0, top, kWaterfallShownWidth, kWaterfallShownRows - top));
    if (top > 0)
        p.drawImage(QPoint(shown.x(), shown.y() + kWaterfallShownRows - top), ring,
                    QRect(0, 0, kWaterfallShownWidth, top));

    // 3. The frequency scale: 1500, 1550 and 1600 Hz at columns 139, 241 and 343.
    p.setFont(font_);
    outline(p, 54, Y + 366, 365, Y + 459, kScaleGrey);
    for (int x : {139, 241, 343}) vertical(p, x, Y + 459, Y + 465, kScaleGrey);
    p.setPen(kScaleGrey);
    drawLabel(p, 157, Y + 465, "1500", true);
    drawLabel(p, 260, Y + 465, "1550", true);
    drawLabel(p, 362, Y + 465, "1600", true);

    // 4. The lower panel, behind the slider and the buttons.
    outline(p, 5, Y + 488, X + 920, Y + 514, kScaleGrey);
    for (int x : {370, 135}) vertical(p, x, Y + 488, Y + 514, kScaleGrey);

    // 5. The signal-to-noise bar: green from the squelch level down.
    box(p, 5, Y + 366, 30, Y + 460, kBarGrey, kLightGrey);
    box(p, 5, Y + squelchBarTop(frame.squelchLevel), 30, Y + 460, kBarGreen, kLightGrey);
    for (int row : {453, 427, 403, 379}) horizontal(p, 5, 30, Y + row, kLightGrey);

    // 6. The squelch line, two pixels wide, centred on the threshold's row boundary.
    const int line = Y + frame.squelchThreshold;
    p.fillRect(5, line - 1, 29 - 5, 2, kYellow);

    // The deep receiver's row: a small yellow wedge on the ground left of
    // the bar, columns 1 to 4, its tip on the two rows the line there covers.
    if (frame.deepReachRow > 0) {
        const int row = Y + frame.deepReachRow;
        for (int x = 1, half = 3; x <= 4; ++x, --half) vertical(p, x, row - 1 - half, row + 1 + half, kYellow);
    }

    // 7. The labels.
    p.setPen(Qt::white);
    drawLabel(p, 32, Y + 448, "-30", false);
    drawLabel(p, 32, Y + 422, "-20", false);
    drawLabel(p, 32, Y + 398, "-10", false);
    drawLabel(p, 32, Y + 374, "  0", false);
    drawLabel(p, 32, Y + 363, " dB", false);
    drawLabel(p, 5, Y + 462, " Signal", false);
    drawLabel(p, 5, Y + 474, "to Noise", false);
    drawLabel(p, 90, Y + 495, "Bright", false);

    // 8. The tone search's limits, bins 3049 and 3234.
    for (int x : {115, 300}) vertical(p, x, Y + 370, Y + 460, kYellow);

    // 9. The markers of the notches that are on.
    for (std::size_t i = 0; i < frame.notches.size(); ++i) {
        const NotchFilter& notch = frame.notches[i];
        if (!notch.notchOn) continue;
        const QColor c = colourOf(kNotchMarkerColours[i]);
        const ColumnSpan m = notchMarkerColumns(notch);
        vertical(p, m.first, Y + 370, Y + 458, c);
        vertical(p, m.last, Y + 370, Y + 458, c);
        for (int row : {456, 457, 458}) horizontal(p, m.first, m.last + 1, Y + row, c);
    }
}

}  // namespace verevav
