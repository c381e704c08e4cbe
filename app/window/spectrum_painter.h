#pragma once
// Paints the main window's client area: the dark grey ground under the
// controls and, at the bottom left, the spectrum display: the waterfall with
// the newest row on top, the frequency scale, the signal-to-noise bar with
// the squelch line, the limits of the tone search and the notch markers.
// Everything it shows comes in the frame it is handed; it keeps only the
// waterfall's rows.
//
// Positions follow the window's drawing rules: a rectangle from (l, t) to
// (r, b) covers columns l to r - 1 and rows t to b - 1, and a line from one
// point to another leaves out its end point.

#include <QFont>
#include <QPainter>
#include <QSize>

#include "modem/waterfall.h"
#include "station/spectrum_display.h"

namespace verevav {

class SpectrumPainter {
public:
    SpectrumPainter();

    // Paints the whole client area of this size. With addRow the frame's row
    // goes on top of the waterfall first (every paint that shows the
    // waterfall does so).
    void paint(QPainter& painter, QSize client, const SpectrumFrame& frame, bool addRow);

    // Where the waterfall is shown in a client area of this height.
    static QRect waterfallRect(int clientHeight);
    const WaterfallRows& rows() const { return rows_; }
    const QFont& labelFont() const { return font_; }

private:
    void drawLabel(QPainter& p, int x, int top, const char* text, bool rightAligned) const;

    WaterfallRows rows_;
    QFont font_;
    int ascent_;
};

}  // namespace verevav
