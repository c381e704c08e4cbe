// The squelch line of each receiver: choosing a receiver or a speed moves the
// line to its row, a click on the bar sets the row of the receiver in use,
// the deep receiver's rows outlast a restart in verevav.ini, and the setup
// file is left as it was.

#include <gtest/gtest.h>

#include <fstream>

#include "station/commands.h"
#include "station/own_settings.h"
#include "station/spectrum_display.h"
#include "tests/station/station_fixture.h"

namespace verevav {
namespace {

using SquelchLine = StationFixture;

constexpr int kClick = -1, kOneBaud = 445, kHalfBaud = 446, kQuarterBaud = 447;

struct Step {
    int command;  // a menu item, or kClick on the bar at row
    int row;
    int line;     // the line afterwards
    int mark = 0; // the deep receiver's row marked beside the bar; 0: none
};

void run(Station& station, const Step& step) {
    if (step.command == kClick) displayLeftButtonDown(station, 10, step.row, 0);
    else runCommand(station, step.command);
}

TEST_F(SquelchLine, FollowsTheReceiverAndSpeedInUseAndAClickSetsTheirRow) {
    const std::string setupBefore = file("VEZIVUz100_setup.txt");
    ASSERT_EQ(station->modem.squelchThreshold, 440);
    const Step steps[] = {
        {kDeepReceiverItem, 0, 450, 450},                    // the deep receiver at 0.5 baud
        {kOneBaud, 0, 445, 445}, {kQuarterBaud, 0, 456, 456},  // its rows at the other speeds
        {kClick, 459, 459, 456},                             // the lowest row a click reaches
        {kHalfBaud, 0, 450, 450}, {kClick, 447, 447, 450},
        {kStandardReceiverItem, 0, 440},
        {kQuarterBaud, 0, 440},                              // the standard receiver's row at every speed
        {kClick, 430, 430},
        {kDeepReceiverItem, 0, 459, 456},                    // 0.25 baud, as clicked
        {kHalfBaud, 0, 447, 450},
        {kStandardReceiverItem, 0, 430},                     // as clicked during this run
    };
    for (const Step& step : steps) {
        run(*station, step);
        EXPECT_EQ(station->modem.squelchThreshold, step.line) << "command " << step.command << " row " << step.row;
        const SpectrumFrame frame = spectrumFrame(*station);
        EXPECT_EQ(frame.squelchThreshold, step.line);
        EXPECT_EQ(frame.deepReachRow, step.mark) << "command " << step.command << " row " << step.row;
    }
    // Only the deep receiver's clicks are written; the standard line is the
    // setup's own and starts at 440 every time.
    EXPECT_EQ(file("verevav.ini"), "receiver=standard\nsquelch_deep_0.5=447\nsquelch_deep_0.25=459\n");

    shutDown(*station);
    start();
    EXPECT_EQ(station->modem.squelchThreshold, 440);
    runCommand(*station, kDeepReceiverItem);
    EXPECT_EQ(station->modem.squelchThreshold, 447);
    runCommand(*station, kOneBaud);
    EXPECT_EQ(station->modem.squelchThreshold, 445);  // never clicked: the measured row

    // Started with the deep receiver, the line is at once its own.
    shutDown(*station);
    start();
    EXPECT_EQ(station->modem.receiver, ReceiverKind::Deep);
    EXPECT_EQ(station->modem.squelchThreshold, 447);
    EXPECT_EQ(file("VEZIVUz100_setup.txt"), setupBefore);
}

TEST_F(SquelchLine, ASpeedChangedByAnotherStationMovesTheLineWithTheNextAudio) {
    runCommand(*station, kDeepReceiverItem);
    station->modem.symbolLengthFactor = 1.0f;  // as a remote speed command sets it
    const float silence[1024] = {};
    receiveAudio(*station, silence);
    EXPECT_EQ(station->modem.squelchThreshold, 445);

    // A line set by someone else in the meantime is kept for the speed it was set at.
    station->modem.squelchThreshold = 400;
    station->modem.symbolLengthFactor = 2.0f;
    receiveAudio(*station, silence);
    EXPECT_EQ(station->modem.squelchThreshold, 450);
    runCommand(*station, kOneBaud);
    EXPECT_EQ(station->modem.squelchThreshold, 400);
}

TEST_F(SquelchLine, OnlyRowsOfTheBarAreReadBack) {
    struct Case {
        const char* text;
        std::optional<int> half;
    };
    const Case cases[] = {
        {"squelch_deep_0.5=367\n", 367}, {"squelch_deep_0.5=459\r\n", 459},
        {"squelch_deep_0.5=366\n", std::nullopt}, {"squelch_deep_0.5=460\n", std::nullopt},
        {"squelch_deep_0.5=-450\n", std::nullopt}, {"squelch_deep_0.5= 450\n", std::nullopt},
        {"squelch_deep_0.5=0450\n", std::nullopt}, {"squelch_deep_0.5=\n", std::nullopt},
        {"squelch_deep_05=450\n", std::nullopt}, {"squelch_deep=450\n", std::nullopt},
    };
    for (const Case& c : cases) {
        std::ofstream(folder / "verevav.ini", std::ios::binary) << "receiver=deep\n" << c.text;
        const OwnSettings own = loadOwnSettings(folder / "verevav.ini");
        EXPECT_EQ(own.squelchDeep[1], c.half) << c.text;
        EXPECT_FALSE(own.squelchDeep[0] || own.squelchDeep[2]) << c.text;
        shutDown(*station);
        start();
        EXPECT_EQ(station->modem.squelchThreshold, c.half.value_or(450)) << c.text;
    }
}

}  // namespace
}  // namespace verevav
