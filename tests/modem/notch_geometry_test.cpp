// Where a notch acts and where it is drawn: the bins its trigger divides, the
// columns a click takes hold of, the marker lines; and the rules of dialog
// 1013 that set widths and depths.

#include <gtest/gtest.h>

#include <vector>

#include "modem/notch.h"
#include "modem/notch_dialog.h"

namespace verevav {
namespace {

// Runs the smoothing loop's notch step over a band of ones and returns the
// display columns whose bins were divided.
std::vector<int> dividedColumns(const NotchBank& bank) {
    std::vector<float> band(kBandBins, 1.0f);
    for (int k = kBandFirstBin; k <= kBandLastBin; ++k) applyNotchesAt(k, bank, band, kBandFirstBin);
    std::vector<int> columns;
    for (int k = kBandFirstBin; k <= kBandLastBin; ++k)
        if (band[static_cast<std::size_t>(k - kBandFirstBin)] != 1.0f) columns.push_back(k - kColumnToBin);
    return columns;
}

struct GeometryCase {
    int position, width;
    ColumnSpan attenuated, grab, marker;
};

TEST(NotchGeometry, OddWidthsSitBetweenTheMarkersEvenWidthsLeanRight) {
    const GeometryCase cases[] = {
        {75, 3, {74, 76}, {74, 76}, {73, 77}},       // the start: bins 3008..3010
        {75, 4, {74, 77}, {73, 77}, {72, 78}},       // even: p - h + 1 to p + h
        {100, 1, {100, 100}, {100, 100}, {99, 101}}, // a single bin
        {100, 2, {100, 101}, {99, 101}, {98, 102}},
        {200, 7, {197, 203}, {197, 203}, {196, 204}},
        {200, 30, {186, 215}, {185, 215}, {184, 216}},
        {60, 29, {46, 74}, {46, 74}, {45, 75}},      // the far left: bins below the band are left alone
    };
    for (const GeometryCase& c : cases) {
        NotchBank bank = defaultNotches();
        bank[0].notchOn = true;
        bank[0].notchPosition = c.position;
        bank[0].notchWidth = c.width;
        const NotchFilter& n = bank[0];
        EXPECT_EQ(notchAttenuatedColumns(n), c.attenuated) << c.position << "/" << c.width;
        EXPECT_EQ(notchGrabColumns(n), c.grab) << c.position << "/" << c.width;
        EXPECT_EQ(notchMarkerColumns(n), c.marker) << c.position << "/" << c.width;
        // What the receiver divides is what the geometry says, as far as the band reaches.
        std::vector<int> expected;
        for (int col = c.attenuated.first; col <= c.attenuated.last; ++col)
            if (col + kColumnToBin >= kBandFirstBin) expected.push_back(col);
        EXPECT_EQ(dividedColumns(bank), expected) << c.position << "/" << c.width;
    }
}

TEST(NotchGeometry, TriggerBeyondTheBandDividesNothing) {
    struct Case { int position, width; bool acts; };
    // The trigger position + 2935 + width / 2 must stay within 3292.
    const Case cases[] = {{355, 4, true}, {355, 5, true}, {355, 6, false}, {355, 30, false}, {342, 30, true},
                          {343, 30, false}};
    for (const Case& c : cases) {
        NotchBank bank = defaultNotches();
        bank[2].notchOn = true;
        bank[2].notchPosition = c.position;
        bank[2].notchWidth = c.width;
        EXPECT_EQ(!dividedColumns(bank).empty(), c.acts) << c.position << "/" << c.width;
    }
}

TEST(NotchDialog, CaptionShowsWidthsAndDepthsInWholeDb) {
    NotchBank bank = defaultNotches();
    EXPECT_EQ(notchDialogCaption(bank),
              "Notch Widths 3  3  3                  Notch Depths 26dB  26dB  26dB");
    bank[0].notchWidth = 1;
    bank[1].notchWidth = 30;
    bank[2].notchWidth = 7;
    bank[0].notchDepth = 1;
    bank[1].notchDepth = 10;
    bank[2].notchDepth = 3;  // 9.54 dB
    EXPECT_EQ(notchDialogCaption(bank),
              "Notch Widths 1  30  7                  Notch Depths 0dB  20dB  9dB");
}

TEST(NotchDialog, OpeningLimitsToTheTrackbarRanges) {
    NotchBank bank = defaultNotches();
    bank[0].notchWidth = 0;
    bank[1].notchWidth = 31;
    bank[0].notchDepth = 0;
    bank[2].notchDepth = 25;
    limitToDialogRanges(bank);
    EXPECT_EQ(bank[0].notchWidth, 1);
    EXPECT_EQ(bank[1].notchWidth, 30);
    EXPECT_EQ(bank[2].notchWidth, 3);
    EXPECT_EQ(bank[0].notchDepth, 1);
    EXPECT_EQ(bank[1].notchDepth, 20);
    EXPECT_EQ(bank[2].notchDepth, 20);
}

TEST(NotchDialog, WidthsFollowStepsAndDragsDepthsOnlyDrags) {
    struct Case { TrackbarCode code; bool widths, depths; };
    const Case cases[] = {
        {TrackbarCode::LineUp, true, false},         {TrackbarCode::LineDown, true, false},
        {TrackbarCode::PageUp, false, false},        {TrackbarCode::PageDown, false, false},
        {TrackbarCode::ThumbPosition, false, false}, {TrackbarCode::ThumbTrack, true, true},
        {TrackbarCode::Top, false, false},           {TrackbarCode::Bottom, false, false},
        {TrackbarCode::EndTrack, false, false},
    };
    for (const Case& c : cases) {
        NotchBank bank = defaultNotches();
        EXPECT_EQ(takeNotchWidths(bank, c.code, {5, 9, 30}), c.widths) << static_cast<int>(c.code);
        EXPECT_EQ(takeNotchDepths(bank, c.code, {1, 2, 10}), c.depths) << static_cast<int>(c.code);
        // All three are read, whichever trackbar moved.
        EXPECT_EQ(bank[1].notchWidth, c.widths ? 9 : 3);
        EXPECT_EQ(bank[2].notchWidth, c.widths ? 30 : 3);
        EXPECT_EQ(bank[0].notchDepth, c.depths ? 1 : 20);
        EXPECT_EQ(bank[2].notchDepth, c.depths ? 10 : 20);
    }
}

}  // namespace
}  // namespace verevav
