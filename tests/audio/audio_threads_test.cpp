// A real audio thread against the pump: the sound card's side runs on a
// thread of its own, as the audio library's callbacks do, and touches nothing
// but the rings. Built under ThreadSanitizer by scripts/test.sh --tsan.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "modem/whole_signal.h"
#include "station/call_frame.h"
#include "station/commands.h"
#include "station/memory_ports.h"
#include "station/pump.h"
#include "station/station.h"
#include "tests/support/temp_folder.h"

namespace verevav {
namespace {

// Streams that start and stop as the audio library's do: stopping waits until
// the callback in progress has returned, and no callback runs after it.
class ThreadedSoundCard final : public AudioStreams {
public:
    // Every member is declared before thread_, so rings_ and all the flags are set up before the
    // thread starts running loop().
    explicit ThreadedSoundCard(AudioRings& rings) : rings_(rings), thread_([this] { loop(); }) {}
    // loop() checks quit_ once per pass, so join waits for at most one pass and its 20 microsecond
    // sleep.
    ~ThreadedSoundCard() override {
        quit_ = true;
        thread_.join();
    }
    void startReceive() override { receiving_ = true; }
    void stopReceive() override { stop(receiving_, inReceive_); }
    void startTransmit() override { transmitting_ = true; }
    void stopTransmit() override { stop(transmitting_, inTransmit_); }
    std::int64_t callbacks() const { return callbacks_; }

private:
    // loop() raises the in-callback flag before it reads the running flag. So once running is
    // false and the in-callback flag is seen low, any later pass sees running as false and skips
    // the rings. That is why stop returns only when no callback is in progress and none can
    // follow.
    static void stop(std::atomic<bool>& running, const std::atomic<bool>& inCallback) {
        running = false;
        while (inCallback) std::this_thread::yield();
    }
    void loop() {
        // 32 floats hold the 16 stereo frames that each pass plays or captures.
        float buffer[32];
        // Seed of the noise generator; it must not be zero-stuck, and 1 advances normally.
        std::uint32_t noise = 1;
        while (!quit_) {
            inTransmit_ = true;
            if (transmitting_) playFrames(rings_, buffer, 16, 2);
            inTransmit_ = false;
            inReceive_ = true;
            if (receiving_) {
                // A linear congruential step. The top 24 of its 32 bits, divided by 2^24, give [0,
                // 1), and subtracting 0.5 centres the noise on zero.
                for (float& x : buffer) x = static_cast<float>((noise = noise * 1664525u + 1013904223u) >> 8) / 16777216.0f - 0.5f;
                captureFrames(rings_, buffer, 16, 2);
            }
            inReceive_ = false;
            // Counts every pass, whether or not either stream is running.
            ++callbacks_;
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    }

    AudioRings& rings_;
    // All atomic because the test thread and the card thread both read and write them.
    std::atomic<bool> quit_{false}, receiving_{false}, transmitting_{false}, inReceive_{false}, inTransmit_{false};
    std::atomic<std::int64_t> callbacks_{0};
    std::thread thread_;
};

TEST(AudioThreads, ATransmissionAndReceptionWithARealAudioThread) {
    const TempFolder folder("verevav-threads");
    {
        std::int64_t now = 0;
        MemoryPorts memory(now, LocalTime{2026, 12, 14, 13, 45, 10}, 1);
        // Declared before card, so the rings outlive the card's thread, which is joined in the
        // card's destructor.
        AudioRings rings(4096);
        ThreadedSoundCard card(rings);
        const StationPorts ports = memory.ports();
        // The same ports as memory, except that the card's streams take the audio slot, so only
        // the card thread touches the rings.
        const StationPorts threaded{ports.receiveScreen, ports.monitorScreen, ports.transmitWindow, ports.ui,
                                    ports.timers,        ports.clock,         ports.random,         card,
                                    ports.radio,         ports.events};
        Station station(folder.path(), threaded);
        startUp(station);
        station.modem.symbolLengthFactor = 1.0f;
        // With transmission left inhibited, the transmit command below would not start the run.
        station.flags.txInhibit = false;
        StationPump pump(station, memory.timers, rings, {1200, 0, 128});

        memory.transmitWindow.type("e");
        pump.command(kTxButton);
        // The length of the signal the station should render for "e", used as the least number of
        // frames the card must take.
        const std::int64_t expected =
            static_cast<std::int64_t>(renderTransmission(framedText("e", "nocall", true, true), station.modem).size());
        while (station.flags.runMode == RunMode::Transmitting) {
            pump.run();
            // Advances the clock that MemoryPorts reads, so the station's timers can end the
            // transmission.
            now += 80;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // framesTaken counts what playFrames drew from the ring on the card thread. Reaching the
        // rendered length means every frame crossed the thread boundary.
        EXPECT_GE(rings.framesTaken.load(), expected);
        EXPECT_FALSE(memory.radio.keyed);

        const std::int64_t before = station.receiver->samplesReceived;
        // Needs the receive stream running after transmission; otherwise samplesReceived never
        // grows and this loop does not end.
        while (station.receiver->samplesReceived < before + 20000) {
            pump.run();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_GT(card.callbacks(), 0);
        // Called before the scope closes. The station goes first, then the card stops its thread,
        // then the rings it used are destroyed.
        shutDown(station);
    }
}

}  // namespace
}  // namespace verevav
