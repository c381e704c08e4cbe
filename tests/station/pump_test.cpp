// The station's pump: timers, clicks, received and transmitted audio in one
// fixed order, and RX clicked only once the sound card has played the end of
// the text.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "modem/whole_signal.h"
#include "station/call_frame.h"
#include "station/commands.h"
#include "station/memory_ports.h"
#include "station/pump.h"
#include "station/run_mode.h"
#include "station/station.h"
#include "tests/support/temp_folder.h"

namespace verevav {
namespace {

// A station on a clock of its own, its pump, and a sound card that plays
// buffers of a few frames and lets the pump turn every few buffers.
class Pump : public ::testing::Test, protected MemoryPorts {
protected:
    Pump() : MemoryPorts(now, LocalTime{2026, 12, 14, 13, 45, 10}, 1) {}

    std::int64_t now = 0;
    TempFolder temp{"verevav-pump"};
    std::filesystem::path folder = temp.path();
    std::unique_ptr<Station> station;
    std::unique_ptr<AudioRings> ringsOfStation;  // made anew with every station
    std::unique_ptr<StationPump> pump;
    std::vector<float> played;
    int framesPerBuffer = 16;
    int buffersPerTurn = 5;  // a turn every 10 ms

    void SetUp() override {
        ringsOfStation = std::make_unique<AudioRings>(16000);
        station = std::make_unique<Station>(folder, ports());
        startUp(*station);
        station->modem.symbolLengthFactor = 1.0f;
        station->receiver->decoder.squelchLevel = 500;  // a quiet band: TX is allowed
        makePump({1200, 0, 128});
    }
    void TearDown() override {
        pump.reset();
        station.reset();
        // A test that starts over (TearDown, then SetUp) begins in an empty folder.
        temp = TempFolder("verevav-pump");
        folder = temp.path();
    }
    AudioRings& rings() { return *ringsOfStation; }
    void makePump(PumpSettings settings) { pump = std::make_unique<StationPump>(*station, timers, rings(), settings); }

    // Plays buffers while the transmit stream runs; the pump turns every few buffers.
    void soundCard(int buffers) {
        for (int i = 0; i < buffers; ++i) {
            if (i % buffersPerTurn == 0) pump->run();
            now += framesPerBuffer;
            if (!audio.transmitting) continue;
            std::vector<float> buffer(static_cast<std::size_t>(framesPerBuffer));
            playFrames(rings(), buffer.data(), buffer.size(), 1);
            played.insert(played.end(), buffer.begin(), buffer.end());
        }
    }
    // Buffers until the station is receiving again; the frames taken by then.
    std::int64_t playUntilReceiving() {
        for (int guard = 0; station->flags.runMode == RunMode::Transmitting && guard < 2000000; ++guard) soundCard(1);
        EXPECT_EQ(station->flags.runMode, RunMode::Receiving) << "never switched to receive";
        return rings().framesTaken.load();
    }
    // A transmission of text; true when RX came only after all of it went out.
    bool transmitsWhole(const std::string& text) {
        transmitWindow.replace(text);
        pump->command(kTxButton);
        const std::int64_t start = rings().framesTaken.load();
        const std::int64_t end = playUntilReceiving();
        const std::size_t framed = framedText(text, "nocall", true, true).size();
        // Each character sounds for at least a symbol; the window is empty only once all were taken.
        return transmitWindow.length() == 0 && end - start >= static_cast<std::int64_t>(framed) * 8192;
    }
};

TEST_F(Pump, ClicksRxExactlyWhenTheEndOfTheTextHasBeenPlayed) {
    struct Case { int framesPerBuffer, buffersPerTurn, latency; };
    for (const Case& c : {Case{1, 1, 0}, Case{1, 1, 400}, Case{16, 5, 0}, Case{16, 5, 400}}) {
        SCOPED_TRACE(testing::Message() << c.framesPerBuffer << " frames, latency " << c.latency);
        TearDown();
        SetUp();
        played.clear();
        framesPerBuffer = c.framesPerBuffer;
        buffersPerTurn = c.buffersPerTurn;
        makePump({1200, c.latency, 128});
        transmitWindow.type("e");
        pump->command(kTxButton);
        // What the transmitter sends, up to the boundary at which the text is used up.
        const std::vector<float> expected = renderTransmission(framedText("e", "nocall", true, true), station->modem);
        const auto due = static_cast<std::int64_t>(expected.size()) + c.latency;

        const std::int64_t atSwitch = playUntilReceiving();
        if (c.framesPerBuffer == 1) {
            EXPECT_EQ(atSwitch, due);  // not a frame early, not a frame late
        }
        EXPECT_GE(atSwitch, due);                                 // the end mark went out whole
        EXPECT_LE(atSwitch, due + c.framesPerBuffer * c.buffersPerTurn);  // and RX came within a turn
        EXPECT_FALSE(radio.keyed);
        ASSERT_GE(played.size(), expected.size());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), played.begin()));  // not a sample lost or repeated
        EXPECT_EQ(rings().framesSilent.load(), 0);  // the lead kept the card fed
    }
}

TEST_F(Pump, AStoppedTransmissionIsNeverPlayedAndTheNextIsCountedAfresh) {
    transmitWindow.type("long text that will not be sent whole");
    pump->command(kTxButton);
    soundCard(50);
    EXPECT_GT(framesQueued(rings()), 0);
    pump->command(kRxButton);  // the operator presses RX (Escape)
    soundCard(5);
    EXPECT_EQ(framesQueued(rings()), 0);
    EXPECT_EQ(pump->pendingRxClickFrame(), -1);
    EXPECT_TRUE(transmitsWhole("x"));
    EXPECT_EQ(rings().framesSilent.load(), 0);
}

TEST_F(Pump, RxAndTxBetweenTwoTurnsStartAFreshTransmission) {
    transmitWindow.type("e");
    pump->command(kTxButton);
    // Until the text has run out and RX waits for its sample to be played.
    for (int guard = 0; pump->pendingRxClickFrame() < 0 && guard < 100000; ++guard) soundCard(1);
    ASSERT_GE(pump->pendingRxClickFrame(), 0);
    // Escape and Enter before the next turn: the old audio and its RX click
    // must not cut the new transmission short.
    runCommand(*station, kRxButton);
    EXPECT_TRUE(transmitsWhole("next"));
}

TEST_F(Pump, APumpOverRingsThatHaveAlreadyPlayedCountsOn) {
    EXPECT_TRUE(transmitsWhole("first"));
    makePump({1200, 0, 128});  // the shell makes a new pump, the rings stay
    EXPECT_TRUE(transmitsWhole("second"));
}

TEST_F(Pump, SettingsBeyondTheRingAreClamped) {
    AudioRings small(4096);
    StationPump wide(*station, timers, small, {50000, -5, 0});
    EXPECT_LE(wide.settings().transmitLeadFrames, static_cast<int>(small.toPlay.capacity()));
    EXPECT_EQ(wide.settings().chunkFrames, 1);
    EXPECT_EQ(wide.settings().outputLatencyFrames, 0);
    transmitWindow.type("e");
    wide.command(kTxButton);
    wide.run();
    EXPECT_EQ(small.framesPushed, wide.settings().transmitLeadFrames);  // all it generated went in
}

TEST_F(Pump, TimersClicksAndAudioRunInsideOneTurnThatCannotBeReentered) {
    int reentries = 0;
    bool refused = false;
    ui.onEvent = [&](const std::string&, const std::string&) {
        ++reentries;
        refused = !pump->run() || refused;
    };
    transmitWindow.type("hi");
    timers.start(kReplyTimer, 100);  // a queued answer waiting for timer 1
    now += 799;
    pump->run();
    EXPECT_EQ(station->flags.runMode, RunMode::Receiving);  // 99.9 ms: not yet
    now += 1;
    pump->run();  // timer 1 fires, clicks TX, the click runs, transmit audio is queued
    EXPECT_EQ(station->flags.runMode, RunMode::Transmitting);
    EXPECT_EQ(framesQueued(rings()), 1200);
    EXPECT_GT(reentries, 0);
    EXPECT_TRUE(refused);
}

TEST_F(Pump, ACommandGivenDuringATurnRunsWithTheTurnsClicks) {
    ui.onEvent = [&](const std::string& kind, const std::string& text) {
        if (kind == "button" && text == "309 IMG_BITMAP_TX_ON") pump->command(kPauseButton);
    };
    transmitWindow.type("hi");
    clickControl(station->clicks, kTxButton);
    pump->run();
    EXPECT_EQ(station->flags.runMode, RunMode::Paused);  // after TX had finished, in the same turn
}

TEST_F(Pump, ReceivedAudioGoesThroughReceiverAndProtocol) {
    std::vector<float> signal = renderTransmission(framedText("nocall hi", "G0ABC", true, true), station->modem);
    signal.resize(signal.size() + kListeningTail, 0.0f);
    for (std::size_t i = 0; i < signal.size(); i += 16) {
        captureFrames(rings(), &signal[i], std::min<std::size_t>(16, signal.size() - i), 1);
        if (i % 80 == 0) pump->run();
    }
    pump->run();
    EXPECT_EQ(station->receiver->samplesReceived, static_cast<std::int64_t>(signal.size()));
    EXPECT_EQ(ui.heardList, (std::vector<std::string>{"allcall", "G0ABC"}));
    EXPECT_NE(receiveScreen.text().find("\nG0ABC:hi"), std::string::npos);
}

TEST_F(Pump, AudioTheRingHadToDropIsHeardAsSilence) {
    AudioRings small(1024);
    StationPump slow(*station, timers, small, {1200, 0, 128});
    const std::vector<float> stalled(5000, 0.25f);  // the UI thread held up while audio kept coming
    captureFrames(small, stalled.data(), stalled.size(), 1);
    ASSERT_GT(small.framesLost.load(), 0);
    slow.run();
    EXPECT_EQ(station->receiver->samplesReceived, 5000);  // the receiver's clock kept the band's time
}

// The transmit drive scales every sample on its way to the sound card, and
// nothing else: the samples played are the transmitter's times one factor,
// and RX still comes when the end of the text has been played.
TEST_F(Pump, TheTransmitDriveScalesWhatIsPlayedByOneFactor) {
    for (const float gain : {1.0f, 0.501187f, 0.01f}) {
        SCOPED_TRACE(gain);
        TearDown();
        SetUp();
        played.clear();
        pump->setTransmitGain(gain);
        transmitWindow.type("e");
        pump->command(kTxButton);
        const std::vector<float> expected = renderTransmission(framedText("e", "nocall", true, true), station->modem);
        const std::int64_t atSwitch = playUntilReceiving();
        EXPECT_GE(atSwitch, static_cast<std::int64_t>(expected.size()));
        EXPECT_LE(atSwitch, static_cast<std::int64_t>(expected.size()) + framesPerBuffer * buffersPerTurn);
        ASSERT_GE(played.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(played[i], expected[i] * gain) << "sample " << i;
    }
}

// The level of what was received, for the operator's indicator: taken once,
// and audio the ring had to drop (heard as silence) not counted in it.
TEST_F(Pump, TheReceiveLevelIsMeasuredFromWhatCameIn) {
    const std::vector<float> loud(1000, 0.5f);
    captureFrames(rings(), loud.data(), loud.size(), 1);
    pump->run();
    const InputLevel level = pump->takeInputLevel();
    EXPECT_EQ(level.samples, 1000);
    EXPECT_EQ(level.peak, 0.5f);
    EXPECT_EQ(level.clipped, 0);
    EXPECT_EQ(pump->takeInputLevel().samples, 0) << "taken once";

    AudioRings small(1024);
    StationPump slow(*station, timers, small, {1200, 0, 128});
    const std::vector<float> clipped(5000, 1.0f);
    captureFrames(small, clipped.data(), clipped.size(), 1);
    slow.run();
    const InputLevel heard = slow.takeInputLevel();
    EXPECT_EQ(heard.samples, 5000 - small.framesLost.load());
    EXPECT_EQ(heard.clipped, heard.samples);
}

TEST_F(Pump, NothingRunsAfterShutdown) {
    timers.start(kReplyTimer, 100);
    shutDown(*station);
    for (int id = kTimestampTimer; id <= kDataFileTimer; ++id) EXPECT_FALSE(timers.running(id)) << id;
    EXPECT_FALSE(audio.receiving || audio.transmitting);
    transmitWindow.type("hi");
    pump->command(kTxButton);
    EXPECT_FALSE(pump->run());
    EXPECT_EQ(station->flags.runMode, RunMode::Receiving);
}

// No transmission outlasts the transmit limit: past it the station ends it as
// RX would, within a turn, and says why once; the text left waits, as after RX.
TEST_F(Pump, ATransmissionThatOutlastsTheLimitIsEndedAndTheOperatorTold) {
    station->transmitLimitSeconds = 3;
    transmitWindow.type(std::string(40, 'e'));  // some 50 s at 1 baud
    pump->command(kTxButton);
    ASSERT_TRUE(radio.keyed);
    const std::int64_t start = now;
    for (int guard = 0; station->flags.runMode == RunMode::Transmitting && guard < 100000; ++guard) soundCard(1);
    EXPECT_EQ(station->flags.runMode, RunMode::Receiving);
    EXPECT_FALSE(radio.keyed);
    EXPECT_FALSE(audio.transmitting);
    EXPECT_GE(now - start, 3 * 8000);
    EXPECT_LE(now - start, 3 * 8000 + framesPerBuffer * buffersPerTurn);
    EXPECT_GT(transmitWindow.length(), 0u);
    soundCard(5000);  // ten seconds more: said once
    const auto told = std::count_if(ui.events.begin(), ui.events.end(), [](const std::string& e) {
        return e.rfind(std::string("message box: ") + kTransmitLimitCaption + " The transmission was ended after 3 s", 0) == 0;
    });
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(timers.running(kTransmitLimitTimer));
}

// Each transmission has the whole limit; one that ends before it, by itself,
// by RX or by Pause, leaves no limit running; 0 is no limit at all.
TEST_F(Pump, TheLimitCountsEachTransmissionFromItsStart) {
    station->transmitLimitSeconds = 3;
    transmitWindow.type(std::string(40, 'e'));
    for (const int stop : {kRxButton, kPauseButton}) {
        pump->command(kTxButton);
        soundCard(2 * 8000 / 16);  // 2 s
        pump->command(stop);
        EXPECT_FALSE(timers.running(kTransmitLimitTimer));
    }
    pump->command(kTxButton);
    soundCard(5 * 8000 / 2 / 16);  // 2.5 s: within this transmission's own 3 s
    EXPECT_EQ(station->flags.runMode, RunMode::Transmitting);
    pump->command(kRxButton);

    station->transmitLimitSeconds = 100;
    EXPECT_TRUE(transmitsWhole("e"));  // some 20 s at 1 baud
    EXPECT_FALSE(timers.running(kTransmitLimitTimer));

    station->transmitLimitSeconds = 0;
    transmitWindow.replace(std::string(40, 'e'));
    pump->command(kTxButton);
    EXPECT_FALSE(timers.running(kTransmitLimitTimer));
    soundCard(10 * 8000 / 16);
    EXPECT_EQ(station->flags.runMode, RunMode::Transmitting);
    for (const std::string& e : ui.events) EXPECT_EQ(e.find(kTransmitLimitCaption), std::string::npos) << e;
}

TEST(TimerTable, ATickMissedWhileTheClockWasHeldUpIsSkipped) {
    std::int64_t now = 0;
    TimerTable timers([&now] { return now; });
    timers.start(kReplyTimer, 100);
    now = 8000 * 60;  // a minute later
    EXPECT_EQ(timers.takeDue(), kReplyTimer);
    EXPECT_EQ(timers.takeDue(), -1);  // once, not six hundred times
    now += 799;
    EXPECT_EQ(timers.takeDue(), -1);
    now += 1;
    EXPECT_EQ(timers.takeDue(), kReplyTimer);
    now += 800 + 100;  // a little late: the beat is kept
    EXPECT_EQ(timers.takeDue(), kReplyTimer);
    now = 8000 * 60 + 2400 - 1;
    EXPECT_EQ(timers.takeDue(), -1);
    now += 1;
    EXPECT_EQ(timers.takeDue(), kReplyTimer);
}

}  // namespace
}  // namespace verevav
