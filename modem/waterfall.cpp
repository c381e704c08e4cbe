/*
 * Turns the receiver's smoothed spectrum into coloured waterfall rows and keeps the last 85 shown
 * rows in a ring. computeWaterfallRow passes each of the 345 bins through waterfallColour, and
 * push stores the first 300 pixels of that row as the new top.
 */
#include "modem/waterfall.h"

#include <algorithm>
#include <cstring>

namespace verevav {

Pixel waterfallColour(float smoothedMagnitude, float binMarker, const WaterfallLook& look) {
    if (look.symbolMarker && binMarker == 255.0f) return kMarkerYellow;
    const auto b = static_cast<float>(look.brightness);
    // With brightness 30 and a magnitude of 100, scaled is 30 × 100 × 30 / 500 = 180, and twice is
    // 255, so blue gives (180, 180, 255).
    float scaled = b * smoothedMagnitude * b / 500.0f;
    // Every part is full from 255 on; a magnitude that is not a number shows black.
    if (!(scaled > 0.0f)) scaled = 0.0f;
    const int u = static_cast<int>(std::min(scaled, 255.0f));
    const int twice = std::min(2 * u, 255);
    return look.blue ? pixelOf(u, u, twice) : pixelOf(u, twice, u);
}

void computeWaterfallRow(const ToneDecoder& decoder, const WaterfallLook& look, WaterfallRow& row) {
    for (int j = 0; j < kWaterfallRowLength; ++j) {
        const int k = kWaterfallFirstBin + j;
        float magnitude = 0.0f, marker = 0.0f;
        // Bins outside the band keep magnitude and marker 0, which gives black and never yellow.
        if (k >= kBandFirstBin && k <= kBandLastBin) {
            magnitude = decoder.smoothedMagnitude[static_cast<std::size_t>(k - kBandFirstBin)];
            marker = decoder.binMarker[static_cast<std::size_t>(k - kBandFirstBin)];
        }
        row[static_cast<std::size_t>(j)] = waterfallColour(magnitude, marker, look);
    }
}

void WaterfallRows::push(const WaterfallRow& row) {
    // Moving top_ back by one (0 becomes 84) lands on the oldest row, which the copy overwrites.
    top_ = (top_ + kWaterfallShownRows - 1) % kWaterfallShownRows;
    std::memcpy(&pixels_[static_cast<std::size_t>(top_) * kWaterfallShownWidth], row.data(),
                kWaterfallShownWidth * sizeof(Pixel));
}

std::span<const Pixel, kWaterfallShownWidth> WaterfallRows::row(int fromTop) const {
    const int physical = (top_ + fromTop) % kWaterfallShownRows;
    return std::span<const Pixel, kWaterfallShownWidth>(&pixels_[static_cast<std::size_t>(physical) * kWaterfallShownWidth],
                                                       kWaterfallShownWidth);
}

}  // namespace verevav
