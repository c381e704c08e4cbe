// The colours of the waterfall: one bin, a whole row from the receiver's
// state, and the rows kept with the newest on top.

#include "modem/waterfall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace verevav {
namespace {

struct ColourCase {
    float magnitude;
    float marker;
    WaterfallLook look;
    Pixel expected;
    const char* why;
};

TEST(WaterfallColour, BrightnessFormulaPalettesAndMarker) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ColourCase cases[] = {
        {10.0f, 0.0f, {50, true, true}, pixelOf(50, 50, 100), "u = 50 * 10 * 50 / 500 = 50, blue palette"},
        {10.0f, 0.0f, {50, true, false}, pixelOf(50, 100, 50), "the same in the green palette"},
        {1.0f, 0.0f, {30, true, true}, pixelOf(1, 1, 2), "1.8 is truncated to 1"},
        {10.2f, 0.0f, {7, true, true}, pixelOf(0, 0, 0), "0.9996 is truncated to 0, not rounded to 1"},
        {25.59f, 0.0f, {50, true, true}, pixelOf(127, 127, 254), "127.95 truncated: 2u stays below the limit"},
        {12.8f, 0.0f, {100, true, true}, pixelOf(255, 255, 255), "u = 256: every part at most 255"},
        {6.5f, 0.0f, {100, true, false}, pixelOf(130, 255, 130), "2u = 260 is limited, u is not"},
        {1e30f, 0.0f, {100, true, true}, pixelOf(255, 255, 255), "a huge magnitude does not overflow"},
        {1e6f, 0.0f, {0, true, true}, pixelOf(0, 0, 0), "brightness 0 is black"},
        {1e6f, 255.0f, {0, true, true}, kMarkerYellow, "the peak stays yellow at brightness 0"},
        {10.0f, 255.0f, {50, true, false}, kMarkerYellow, "yellow in the green palette too"},
        {10.0f, 255.0f, {50, false, true}, pixelOf(50, 50, 100), "marker off: the peak bin has its colour"},
        {10.0f, 254.0f, {50, true, true}, pixelOf(50, 50, 100), "only 255 marks the peak"},
        {nan, 0.0f, {50, true, true}, pixelOf(0, 0, 0), "a magnitude that is not a number shows black"},
    };
    for (const ColourCase& c : cases)
        EXPECT_EQ(waterfallColour(c.magnitude, c.marker, c.look), c.expected) << c.why;
}

// One block of a spectrum with a strong bin over a weak floor, through the
// receiver's own smoothing and peak search.
ToneDecoder decodedWithPeakAt(int peak) {
    std::vector<std::complex<float>> spectrum(8193, {5.0f, 0.0f});
    spectrum[static_cast<std::size_t>(peak)] = {100.0f, 0.0f};
    ToneDecoder dec;
    decodeBlock(dec, ModemConfig{}, defaultNotches(), spectrum.data());
    return dec;
}

TEST(WaterfallRow, ShowsBins2994OnwardWithOneYellowPixelAtThePeak) {
    const ToneDecoder dec = decodedWithPeakAt(3100);
    ASSERT_EQ(dec.peakBin, 3100);
    const WaterfallLook look{100, true, true};
    WaterfallRow row;
    computeWaterfallRow(dec, look, row);

    // Smoothed (fast step 0.4): 2 over the band; 2 * 100 * 100 / 500 = 40.
    const Pixel floor = pixelOf(40, 40, 80);
    int yellow = 0;
    for (int j = 0; j < kWaterfallRowLength; ++j) {
        const int bin = kWaterfallFirstBin + j;
        const Pixel p = row[static_cast<std::size_t>(j)];
        if (p == kMarkerYellow) ++yellow;
        if (bin == 3100) EXPECT_EQ(p, kMarkerYellow);
        else if (bin <= kBandLastBin) EXPECT_EQ(p, floor) << "bin " << bin;
        else EXPECT_EQ(p, pixelOf(0, 0, 0)) << "bin " << bin << " is beyond the receiver's band";
    }
    EXPECT_EQ(yellow, 1);
    // Pixel j is bin 2994 + j: the peak is 106 pixels in, column 166 of the window.
    EXPECT_EQ(row[106], kMarkerYellow);
    EXPECT_EQ(kWaterfallLeftColumn + 106 + kColumnToBin, 3100);

    // With the marker off the peak bin shows its brightness: 40 * 100 * 100 / 500 is over the limit.
    computeWaterfallRow(dec, WaterfallLook{100, false, true}, row);
    EXPECT_EQ(row[106], pixelOf(255, 255, 255));
}

TEST(WaterfallRows, NewestOnTopAndTheBottomRowFallsOff) {
    WaterfallRows rows;
    for (int r = 0; r < kWaterfallShownRows; ++r) EXPECT_EQ(rows.row(r)[0], pixelOf(0, 0, 0));
    auto rowOf = [](int n) {
        WaterfallRow row;
        for (int j = 0; j < kWaterfallRowLength; ++j) row[static_cast<std::size_t>(j)] = pixelOf(n, j % 256, 7);
        return row;
    };
    for (int n = 1; n <= 3; ++n) rows.push(rowOf(n));
    EXPECT_EQ(rows.row(0)[0], pixelOf(3, 0, 7));
    EXPECT_EQ(rows.row(2)[299], pixelOf(1, 299 % 256, 7));
    EXPECT_EQ(rows.row(3)[0], pixelOf(0, 0, 0));  // still the black of the start

    for (int n = 4; n <= kWaterfallShownRows + 2; ++n) rows.push(rowOf(n));  // 87 rows: 1 and 2 fell off
    EXPECT_EQ(rows.row(0)[5], pixelOf(87, 5, 7));
    EXPECT_EQ(rows.row(kWaterfallShownRows - 1)[5], pixelOf(3, 5, 7));
    // The ring as stored: the newest row at top(), the oldest just above it.
    EXPECT_EQ(rows.storage()[rows.top() * kWaterfallShownWidth + 5], pixelOf(87, 5, 7));
}

}  // namespace
}  // namespace verevav
