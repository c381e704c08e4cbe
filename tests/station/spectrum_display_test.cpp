// The mouse on the spectrum display and what a paint takes from the station:
// the squelch line set by a click on the bar, notches taken hold of, dragged
// within their limits and let go, the right clicks that open the notch
// dialog, and the frame the painter is handed.

#include "station/spectrum_display.h"

#include <gtest/gtest.h>

#include "station/commands.h"
#include "tests/station/station_fixture.h"

namespace verevav {
namespace {

using SpectrumDisplay = StationFixture;

TEST_F(SpectrumDisplay, AClickOnTheBarSetsTheSquelchOnlyWithinIt) {
    struct Case { int x, y, dy; int threshold; };
    const int unchanged = 440;
    const Case cases[] = {
        {6, 367, 0, 367},    {29, 459, 0, 459},   {10, 400, 0, 400},
        {5, 400, 0, unchanged},   {30, 400, 0, unchanged},  // left and right of the bar
        {10, 366, 0, unchanged},  {10, 460, 0, unchanged},  // on its outline, above and below
        {10, 500, 100, 400},  // a taller window: the bar moved down by dy
        {10, 400, 100, unchanged},
        {10, 366, -1, 367},   // one pixel shorter than designed
    };
    for (const Case& c : cases) {
        station->modem.squelchThreshold = unchanged;
        displayLeftButtonDown(*station, c.x, c.y, c.dy);
        EXPECT_EQ(station->modem.squelchThreshold, c.threshold) << c.x << "," << c.y << " dy " << c.dy;
        EXPECT_FALSE(displayMouseMove(*station, c.x)) << "the bar starts no drag";
    }
}

TEST_F(SpectrumDisplay, AClickTakesHoldOfEveryNotchUnderItOnOrOff) {
    NotchBank& notches = station->receiver->notches;  // at 75, 85 and 95, width 3, all off
    struct Case { int x, y; bool one, two, three; };
    const Case cases[] = {
        {74, 400, true, false, false}, {76, 400, true, false, false}, {77, 400, false, false, false},
        {84, 400, false, true, false}, {96, 367, false, false, true},
        {95, 366, false, false, false}, {95, 460, false, false, false},  // above and below the rows
    };
    for (const Case& c : cases) {
        displayLeftButtonUp(*station);
        displayLeftButtonDown(*station, c.x, c.y, 0);
        EXPECT_EQ(notches[0].notchDragging, c.one) << c.x << "," << c.y;
        EXPECT_EQ(notches[1].notchDragging, c.two) << c.x << "," << c.y;
        EXPECT_EQ(notches[2].notchDragging, c.three) << c.x << "," << c.y;
    }

    // Overlapping notches start together; a wide one is held across its span.
    displayLeftButtonUp(*station);
    notches[1].notchPosition = 76;
    notches[2].notchWidth = 30;  // 80 to 110
    displayLeftButtonDown(*station, 76, 400, 0);
    EXPECT_TRUE(notches[0].notchDragging && notches[1].notchDragging);
    EXPECT_FALSE(notches[2].notchDragging);
    displayLeftButtonDown(*station, 110, 400, 0);
    EXPECT_TRUE(notches[2].notchDragging);

    // Left of column 61 nothing is taken, though the notch's span reaches there.
    displayLeftButtonUp(*station);
    notches[0].notchPosition = 60;
    displayLeftButtonDown(*station, 60, 400, 0);
    EXPECT_FALSE(notches[0].notchDragging);
    displayLeftButtonDown(*station, 61, 400, 0);
    EXPECT_TRUE(notches[0].notchDragging);
}

TEST_F(SpectrumDisplay, OnlyTheFirstHeldNotchMovesWithinItsLimitsUntilRelease) {
    NotchBank& notches = station->receiver->notches;
    notches[2].notchPosition = 85;  // notches 2 and 3 both under column 85
    displayLeftButtonDown(*station, 85, 400, 0);
    ASSERT_TRUE(notches[1].notchDragging && notches[2].notchDragging);

    struct Step { int x; int position; };
    const Step steps[] = {{200, 200}, {355, 355}, {356, 355}, {900, 355}, {60, 60}, {59, 60}, {-40, 60}, {123, 123}};
    for (const Step& s : steps) {
        EXPECT_TRUE(displayMouseMove(*station, s.x));
        EXPECT_EQ(notches[1].notchPosition, s.position) << "moved to " << s.x;
        EXPECT_EQ(notches[2].notchPosition, 85) << "the second held notch stays";
        EXPECT_EQ(notches[0].notchPosition, 75);
    }
    displayLeftButtonUp(*station);
    for (const NotchFilter& n : notches) EXPECT_FALSE(n.notchDragging);
    EXPECT_FALSE(displayMouseMove(*station, 300));
    EXPECT_EQ(notches[1].notchPosition, 123);
}

TEST(SpectrumDisplayMouse, RightClicksThatOpenTheNotchDialog) {
    struct Case { int x, y, dy; bool opens; };
    const Case cases[] = {
        // Between the notch buttons, rows dy + 494 to dy + 509.
        {144, 494, 0, true}, {362, 509, 0, true}, {143, 500, 0, false}, {363, 500, 0, false},
        {200, 493, 0, false}, {200, 510, 0, false},
        // In the waterfall, rows dy + 371 to dy + 459.
        {61, 371, 0, true}, {362, 459, 0, true}, {60, 400, 0, false}, {363, 400, 0, false},
        {100, 370, 0, false}, {100, 460, 0, false}, {100, 480, 0, false},
        // The squelch bar is not part of it.
        {20, 400, 0, false},
        // The areas follow the bottom edge.
        {100, 571, 200, true}, {100, 400, 200, false}, {200, 694, 200, true}, {200, 693, 200, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rightClickOpensNotchDialog(c.x, c.y, c.dy), c.opens) << c.x << "," << c.y << " dy " << c.dy;
}

TEST(SpectrumDisplayMouse, SquelchBarTopIsTheLevelWithinTheBar) {
    struct Case { int level, top; };
    const Case cases[] = {{-20, 366}, {365, 366}, {366, 366}, {400, 400}, {460, 460}, {461, 460}, {512, 460}};
    for (const Case& c : cases) EXPECT_EQ(squelchBarTop(c.level), c.top) << c.level;
}

TEST_F(SpectrumDisplay, AFrameTakesTheRowAndMarkersFromTheStation) {
    ToneDecoder& dec = station->receiver->decoder;
    dec.smoothedMagnitude[3100 - kBandFirstBin] = 10.0f;
    dec.binMarker[3150 - kBandFirstBin] = 255.0f;
    dec.squelchLevel = 421;
    station->modem.squelchThreshold = 430;
    station->brightness = 50;
    station->receiver->notches[1].notchOn = true;

    SpectrumFrame frame = spectrumFrame(*station);
    EXPECT_EQ(frame.row[3100 - kWaterfallFirstBin], pixelOf(50, 50, 100));
    EXPECT_EQ(frame.row[3150 - kWaterfallFirstBin], kMarkerYellow);
    EXPECT_EQ(frame.squelchLevel, 421);
    EXPECT_EQ(frame.squelchThreshold, 430);
    EXPECT_TRUE(frame.notches[1].notchOn);

    runCommand(*station, 452);  // green
    runCommand(*station, 419);  // marker off
    frame = spectrumFrame(*station);
    EXPECT_EQ(frame.row[3100 - kWaterfallFirstBin], pixelOf(50, 100, 50));
    EXPECT_EQ(frame.row[3150 - kWaterfallFirstBin], pixelOf(0, 0, 0));
}

}  // namespace
}  // namespace verevav
