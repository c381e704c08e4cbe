// The station's pump: timers, clicks, received and transmitted audio in one
// fixed order, and RX clicked only once the sound card has played the end of
// the text.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "modem/whole_signal.h"
#include "station/call_frame.h"
#include "station/commands.h"
#include "station/memory_ports.h"
#include "station/pump.h"
#include "station/station.h"

namespace verevav {
namespace {

// A station on a clock of its own, its pump, and a sound card that plays
// 16-frame buffers and lets the pump turn every 80 frames (10 ms).
class Pump : public ::testing::Test, protected MemoryPorts {
protected:
    Pump() : MemoryPorts(now, LocalTime{2026, 12, 14, 13, 45, 10}, 1) {}

    std::int64_t now = 0;
    std::filesystem::path folder;
    std::unique_ptr<Station> station;
    AudioRings rings{16000};
    std::unique_ptr<StationPump> pump;
    std::vector<float> played;

    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("verevav-pump-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        station = std::make_unique<Station>(folder, ports());
        startUp(*station);
        station->modem.symbolLengthFactor = 1.0f;
        station->receiver->decoder.squelchLevel = 500;  // a quiet band: TX is allowed
    }
    void makePump(PumpSettings settings) { pump = std::make_unique<StationPump>(*station, timers, rings, settings); }
    void TearDown() override {
        pump.reset();
        station.reset();
        std::filesystem::remove_all(folder);
    }

    // Plays 16 frames while the transmit stream runs; the pump turns every fifth buffer.
    void soundCard(int buffers) {
        for (int i = 0; i < buffers; ++i) {
            if (i % 5 == 0) pump->run();
            now += 16;
            if (!audio.transmitting) continue;
            float buffer[16];
            playFrames(rings, buffer, 16, 1);
            played.insert(played.end(), buffer, buffer + 16);
        }
    }
    // Buffers until the station is receiving again; the frames played by then.
    std::int64_t playUntilReceiving() {
        for (int guard = 0; station->flags.runMode == RunMode::Transmitting; ++guard) {
            soundCard(1);
            if (guard > 200000) ADD_FAILURE() << "never switched to receive";
            if (guard > 200000) break;
        }
        return rings.framesPlayed.load();
    }
};

TEST_F(Pump, ClicksRxOnlyOnceTheEndOfTheTextHasBeenPlayed) {
    for (const int latency : {0, 400}) {
        SCOPED_TRACE(latency);
        SetUp();
        makePump({1200, latency, 128});
        transmitWindow.type("e");
        runCommand(*station, kTxButton);
        // What the transmitter sends, up to the boundary at which the text is used up.
        const std::vector<float> expected =
            renderTransmission(framedText("e", "nocall", true, true), station->modem);

        const std::int64_t atSwitch = playUntilReceiving();
        EXPECT_GE(atSwitch, static_cast<std::int64_t>(expected.size()) + latency);  // the end mark went out whole
        EXPECT_LE(atSwitch, static_cast<std::int64_t>(expected.size()) + latency + 80 + 16);  // and no later than a turn
        EXPECT_FALSE(radio.keyed);
        ASSERT_GE(played.size(), expected.size());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), played.begin()));  // not a sample lost or repeated
        EXPECT_EQ(rings.framesSilent.load(), 0);  // the lead kept the card fed
        TearDown();
        played.clear();
        rings.framesPlayed = 0;
    }
}

TEST_F(Pump, StoppingATransmissionFlushesWhatWasQueued) {
    makePump({1200, 0, 128});
    transmitWindow.type("long text that will not be sent whole");
    runCommand(*station, kTxButton);
    soundCard(50);
    EXPECT_GT(rings.toPlay.size(), 0u);
    runCommand(*station, kRxButton);  // the operator presses RX (Escape)
    soundCard(5);
    EXPECT_EQ(rings.toPlay.size(), 0u);
    EXPECT_EQ(pump->pendingRxClickFrame(), -1);
    EXPECT_EQ(pump->framesGenerated(), rings.framesPlayed.load());

    // The next transmission is counted from what was really played.
    transmitWindow.replace("x");
    runCommand(*station, kTxButton);
    const std::int64_t start = rings.framesPlayed.load();
    const std::int64_t atSwitch = playUntilReceiving();
    EXPECT_GT(atSwitch - start, 8193 * 3);  // at least the frame's first characters went out
    EXPECT_EQ(rings.framesSilent.load(), 0);
}

TEST_F(Pump, TimersClicksAndAudioRunInsideOneTurnThatCannotBeReentered) {
    makePump({1200, 0, 128});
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
    EXPECT_EQ(rings.toPlay.size(), 1200u);
    EXPECT_GT(reentries, 0);
    EXPECT_TRUE(refused);
}

TEST_F(Pump, ReceivedAudioGoesThroughReceiverAndProtocol) {
    makePump({1200, 0, 128});
    std::vector<float> signal = renderTransmission(framedText("nocall hi", "G0ABC", true, true), station->modem);
    signal.resize(signal.size() + kListeningTail, 0.0f);
    for (std::size_t i = 0; i < signal.size(); i += 16) {
        captureFrames(rings, &signal[i], std::min<std::size_t>(16, signal.size() - i), 1);
        if (i % 80 == 0) pump->run();
    }
    pump->run();
    EXPECT_EQ(station->receiver->samplesReceived, static_cast<std::int64_t>(signal.size()));
    EXPECT_EQ(ui.heardList, (std::vector<std::string>{"allcall", "G0ABC"}));
    EXPECT_NE(receiveScreen.text().find("\nG0ABC:hi"), std::string::npos);
}

}  // namespace
}  // namespace verevav
