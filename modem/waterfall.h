#pragma once
// What the waterfall shows of the receiver: one row of colours per paint, one
// pixel per FFT bin, and the rows seen so far with the newest on top. The
// painter draws the rows it is handed; it never reads the receiver itself.

#include <array>
#include <cstdint>
#include <span>

#include "modem/pixel.h"
#include "modem/tone_decoder.h"

namespace verevav {

inline constexpr Pixel kMarkerYellow = pixelOf(255, 255, 0);

// How the operator has the waterfall look: the Bright slider, menus 418/419
// (symbol marker) and 451/452 (blue or green).
struct WaterfallLook {
    int brightness = 30;  // 0..100
    bool symbolMarker = true;
    bool blue = true;
};

// The colour of one bin from its smoothed magnitude and its marker: the
// block's peak in yellow when the marker is on, otherwise u = b * S * b / 500
// truncated, as grey-blue (u, u, 2u) or grey-green (u, 2u, u), each part at
// most 255.
Pixel waterfallColour(float smoothedMagnitude, float binMarker, const WaterfallLook& look);

// A new row covers bins 2994 to 3338; only the first 300 of them (columns 60
// to 359 of the window, bins 2994 to 3293) are ever shown.
inline constexpr int kWaterfallFirstBin = 2994;
inline constexpr int kWaterfallRowLength = 345;
inline constexpr int kWaterfallShownWidth = 300;
inline constexpr int kWaterfallShownRows = 85;
// Bin 2994 is window column 60.
inline constexpr int kWaterfallLeftColumn = kWaterfallFirstBin - kColumnToBin;

using WaterfallRow = std::array<Pixel, kWaterfallRowLength>;

// The row of the receiver's present state. Bins outside the receiver's band
// (above 3292) have no magnitude and show black.
void computeWaterfallRow(const ToneDecoder& decoder, const WaterfallLook& look, WaterfallRow& row);

// The shown part of the waterfall: 85 rows of 300 pixels, the newest on top.
// A new row pushes the others down by one and the bottom one falls off. Kept
// as a ring, so that a new row costs one row's copy.
class WaterfallRows {
public:
    WaterfallRows() { pixels_.fill(pixelOf(0, 0, 0)); }

    void push(const WaterfallRow& row);
    // Row 0 is the newest, row 84 the oldest.
    std::span<const Pixel, kWaterfallShownWidth> row(int fromTop) const;

    // The ring as stored: physical row top() is the newest, then down and
    // round; for drawing it in two slices without copying.
    const Pixel* storage() const { return pixels_.data(); }
    int top() const { return top_; }

private:
    std::array<Pixel, kWaterfallShownWidth * kWaterfallShownRows> pixels_;
    int top_ = 0;
};

}  // namespace verevav
