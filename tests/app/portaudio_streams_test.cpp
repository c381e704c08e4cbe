// The sound streams on a real sound server: a private PulseAudio with one
// null sink whose monitor is the default input, so what the transmit stream
// plays comes back into the receive stream.
#include "app/sound/portaudio_streams.h"

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/sound_server.h"

namespace verevav {
namespace {

using namespace std::chrono_literals;
using testing::SoundServer;

class SoundStreams : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!SoundServer::installed()) return;
        server_ = new SoundServer;
        if (!server_->start({"cable"})) {
            startError_ = server_->error();
            delete server_;
            server_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        if (!SoundServer::installed()) GTEST_SKIP() << "pulseaudio is not installed";
        ASSERT_NE(server_, nullptr) << startError_;
    }

    // The station's start-up: both streams opened, receive left running.
    static void startUp(PortAudioStreams& streams) {
        streams.startReceive();
        streams.stopReceive();
        streams.startTransmit();
        streams.stopTransmit();
        streams.startReceive();
    }

    // Waits (generously) until the callback of a stream has run a few more
    // times, looking after the streams as the shell's timer does: on a busy
    // machine a stream on the sound server may die and be restarted.
    static bool callbacksRun(PortAudioStreams& streams, StreamKind kind) {
        const std::int64_t before = streams.callbackTimes(kind).calls();
        for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
            if (streams.callbackTimes(kind).calls() > before + 10) return true;
            streams.watch();
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    static void drain(SampleRing& ring) {
        float sink[256];
        while (ring.pop(sink) > 0) {}
    }

    static inline SoundServer* server_ = nullptr;
    static inline std::string startError_;
    AudioRings rings_;
};

// A stream is open only while it runs: one stopped while the sound server
// went away would hang the program when started again.
TEST_F(SoundStreams, StartUpTriesBothAndLeavesOnlyReceiveRunning) {
    PortAudioStreams streams(rings_, 0, 0);
    startUp(streams);
    ASSERT_FALSE(streams.takeError()) << "no error expected";
    EXPECT_TRUE(streams.isOpen(StreamKind::Receive));
    EXPECT_FALSE(streams.isOpen(StreamKind::Transmit));
    EXPECT_TRUE(streams.isActive(StreamKind::Receive));
    EXPECT_FALSE(streams.isActive(StreamKind::Transmit));
    EXPECT_GT(streams.outputLatencyFrames(), 0);
    EXPECT_TRUE(callbacksRun(streams, StreamKind::Receive));

    streams.close();
    EXPECT_FALSE(streams.isOpen(StreamKind::Receive));
    EXPECT_FALSE(streams.isOpen(StreamKind::Transmit));
    streams.close();  // again, and once more by the destructor: harmless
}

TEST_F(SoundStreams, AToneCrossesTheCableAtItsLevel) {
    PortAudioStreams streams(rings_, 0, 0);
    startUp(streams);
    streams.startTransmit();  // both run, as for a moment on the way to transmitting
    ASSERT_FALSE(streams.takeError());

    // The pump's part: keep the transmit ring topped up, collect what comes
    // back, and look after the streams. Every full second heard is measured:
    // its power, and how much of it is the tone (one Goertzel bin). A busy
    // machine may spoil a second; one clean second at the right level passes.
    constexpr double kHz = 1500.0, kAmplitude = 0.5;
    constexpr std::size_t kLead = 4000;
    std::int64_t phase = 0;
    std::vector<float> tone(kLead), heard;
    float chunk[512];
    double rms = 0, purity = 0;
    const auto warmUp = std::chrono::steady_clock::now() + 1500ms;
    for (auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;) {
        const std::size_t room = kLead - std::min(kLead, rings_.toPlay.size());
        for (std::size_t i = 0; i < room; ++i, ++phase)
            tone[i] = static_cast<float>(kAmplitude * std::sin(2 * std::numbers::pi * kHz * static_cast<double>(phase) / 8000.0));
        rings_.framesPushed += static_cast<std::int64_t>(rings_.toPlay.push(std::span<const float>(tone.data(), room)));
        for (std::size_t n; (n = rings_.received.pop(chunk)) > 0;)
            if (std::chrono::steady_clock::now() > warmUp) heard.insert(heard.end(), chunk, chunk + n);
        if (heard.size() >= 8000) {
            double power = 0, s1 = 0, s2 = 0;
            const double k = 2 * std::cos(2 * std::numbers::pi * kHz / 8000.0);
            for (std::size_t i = 0; i < 8000; ++i) {
                const double x = heard[i];
                power += x * x;
                const double s0 = x + k * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            rms = std::sqrt(power / 8000.0);
            purity = (s1 * s1 + s2 * s2 - k * s1 * s2) * 2 / 8000.0 / power;  // the tone's share of the power
            heard.erase(heard.begin(), heard.begin() + 8000);
            if (purity > 0.95 && std::abs(rms - kAmplitude / std::sqrt(2.0)) < 0.05 * kAmplitude) break;
        }
        streams.watch();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_NEAR(rms, kAmplitude / std::sqrt(2.0), 0.05 * kAmplitude);
    EXPECT_GT(purity, 0.95) << "not a clean tone";
    EXPECT_FALSE(streams.takeError());
}

TEST_F(SoundStreams, WatchRestartsAStreamThatStoppedByItself) {
    for (StreamKind kind : {StreamKind::Receive, StreamKind::Transmit}) {
        SCOPED_TRACE(kind == StreamKind::Receive ? "receive" : "transmit");
        PortAudioStreams streams(rings_, 0, 0);
        startUp(streams);
        if (kind == StreamKind::Transmit) {
            streams.startTransmit();
            streams.stopReceive();
        }
        const StreamKind other = kind == StreamKind::Receive ? StreamKind::Transmit : StreamKind::Receive;
        ASSERT_TRUE(callbacksRun(streams, kind));

        const int restarts = streams.restarts();
        streams.stopBehindBack(kind);
        ASSERT_FALSE(streams.isActive(kind));
        EXPECT_EQ(streams.watch(), 1);
        EXPECT_EQ(streams.restarts(), restarts + 1);
        EXPECT_TRUE(streams.isActive(kind));
        EXPECT_FALSE(streams.isActive(other)) << "the stopped stream stays stopped";
        EXPECT_TRUE(callbacksRun(streams, kind));
        EXPECT_FALSE(streams.takeError());
        drain(rings_.received);
    }
}

TEST_F(SoundStreams, WatchRestartsAStreamWhoseCallbackWentQuiet) {
    PortAudioStreams streams(rings_, 0, 0);
    startUp(streams);
    ASSERT_TRUE(callbacksRun(streams, StreamKind::Receive));
    streams.watch();  // a look while the callbacks run...
    ASSERT_TRUE(callbacksRun(streams, StreamKind::Receive));  // ...and they run on after it

    // A suspended sink stops the callbacks while the stream still counts as active.
    ASSERT_EQ(server_->pactl("suspend-sink cable 1"), 0);
    std::int64_t calls = -1;
    for (auto end = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < end && streams.callbackTimes(StreamKind::Receive).calls() != calls;) {
        calls = streams.callbackTimes(StreamKind::Receive).calls();
        std::this_thread::sleep_for(300ms);
    }
    ASSERT_EQ(streams.callbackTimes(StreamKind::Receive).calls(), calls) << "the callbacks did not stop";
    ASSERT_TRUE(streams.isActive(StreamKind::Receive));

    const int restarts = streams.restarts();
    const auto now = std::chrono::steady_clock::now();
    EXPECT_EQ(streams.watch(now), 0) << "it has run since the last look";
    EXPECT_EQ(streams.watch(now + 5s), 1);
    EXPECT_EQ(streams.restarts(), restarts + 1);
    ASSERT_EQ(server_->pactl("suspend-sink cable 0"), 0);
    EXPECT_TRUE(callbacksRun(streams, StreamKind::Receive));
    EXPECT_FALSE(streams.takeError());
}

TEST_F(SoundStreams, WatchLeavesAStreamThatWasStoppedOnPurpose) {
    PortAudioStreams streams(rings_, 0, 0);
    startUp(streams);
    streams.stopReceive();  // paused
    EXPECT_EQ(streams.watch(std::chrono::steady_clock::now() + 1h), 0);
    EXPECT_FALSE(streams.isActive(StreamKind::Receive));
    EXPECT_FALSE(streams.isActive(StreamKind::Transmit));
    EXPECT_EQ(streams.restarts(), 0);
}

TEST_F(SoundStreams, RestartReopensBothAndLeavesReceiveRunningEvenWhileTransmitting) {
    PortAudioStreams streams(rings_, 0, 0);
    startUp(streams);
    streams.startTransmit();  // the way to transmitting
    streams.stopReceive();
    ASSERT_TRUE(callbacksRun(streams, StreamKind::Transmit));

    streams.restart(1, 1);  // the first device listed
    ASSERT_FALSE(streams.takeError());
    EXPECT_TRUE(streams.isActive(StreamKind::Receive));
    EXPECT_FALSE(streams.isActive(StreamKind::Transmit));
    EXPECT_GT(streams.outputLatencyFrames(), 0) << "the transmit stream was tried";
    EXPECT_TRUE(callbacksRun(streams, StreamKind::Receive));
    streams.watch();
    EXPECT_FALSE(streams.isActive(StreamKind::Transmit)) << "the stopped transmit stream is not revived";
}

// The station tries the operator's choice and, when it does not open, goes
// back to the devices it had: the error of the choice still waits for the
// shell to tell, and the streams run again.
TEST_F(SoundStreams, ADeviceChangeThatFailsKeepsItsErrorAcrossTheWayBack) {
    PortAudioStreams streams(rings_, 0, 0);
    startUp(streams);
    ASSERT_FALSE(streams.takeError());

    EXPECT_FALSE(streams.changeDevices(99, 0));
    EXPECT_TRUE(streams.changeDevices(0, 0));
    const auto error = streams.takeError();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->caption, "Portaudio input error");
    EXPECT_NE(error->advice.find("Tried device 99"), std::string::npos) << error->advice;
    EXPECT_FALSE(streams.takeError());
    EXPECT_FALSE(streams.failing());
    EXPECT_TRUE(callbacksRun(streams, StreamKind::Receive));
    EXPECT_FALSE(streams.isActive(StreamKind::Transmit));
}

TEST_F(SoundStreams, AStreamThatCannotOpenRecordsTheErrorOnce) {
    // Each stream opens only its own direction: a bad input device fails the
    // receive stream alone, a bad output device the transmit stream alone.
    struct Case {
        int inputEntry, outputEntry;
        bool transmitFirst;
        const char* caption;
        bool receiveOpen, transmitOpened;
    };
    const Case cases[] = {
        {99, 0, false, "Portaudio input error", false, true},
        {0, 99, false, "Portaudio output error", true, false},
        {0, -1, true, "Portaudio output error", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + (c.receiveOpen ? ", receive open" : ", receive closed"));
        PortAudioStreams streams(rings_, c.inputEntry, c.outputEntry);
        if (c.transmitFirst) streams.startTransmit();
        startUp(streams);
        const auto error = streams.takeError();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->caption, c.caption);
        EXPECT_EQ(error->text, "Invalid device");
        const int entry = c.receiveOpen ? c.outputEntry : c.inputEntry;
        EXPECT_EQ(error->advice, "Tried device " + std::to_string(entry) +
                                     " of the setup file, which the system does not list. Start a sound server, or "
                                     "choose another device in Soundcard > Select soundcard.");
        EXPECT_FALSE(streams.takeError()) << "taken once";
        EXPECT_TRUE(streams.failing());
        EXPECT_EQ(streams.isOpen(StreamKind::Receive), c.receiveOpen);
        EXPECT_FALSE(streams.isOpen(StreamKind::Transmit));
        EXPECT_EQ(streams.watch(), 0) << "not tried again at once";
        EXPECT_EQ(streams.outputLatencyFrames() > 0, c.transmitOpened);
    }
}

// The advice names the device as the lists show it.
TEST(SoundAdvice, NamesTheDeviceTried) {
    const DeviceList devices{{"pulse", "default"}, 1, 1};
    const std::string what = ". Start a sound server, or choose another device in Soundcard > Select soundcard.";
    EXPECT_EQ(soundAdvice(devices, 0), "Tried the system's default device" + what);
    EXPECT_EQ(soundAdvice(devices, 2), "Tried \"default\"" + what);
    EXPECT_EQ(soundAdvice(devices, 3), "Tried device 3 of the setup file, which the system does not list" + what);
    EXPECT_EQ(soundAdvice(DeviceList{}, 0), "Tried the system's default device" + what);
}

// No sound server when the program starts: no device at all, and the
// message says which device was tried and what to do.
TEST_F(SoundStreams, WithNoSoundServerTheMessageSaysWhatToDo) {
    server_->stop();
    {
        PortAudioStreams streams(rings_, 0, 0);
        startUp(streams);
        const auto error = streams.takeError();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->caption, "Portaudio input error");
        EXPECT_EQ(error->text, "Invalid device");
        EXPECT_EQ(error->advice, "Tried the system's default device. Start a sound server, or choose another device "
                                 "in Soundcard > Select soundcard.");
    }
    ASSERT_TRUE(server_->start({"cable"})) << server_->error();
}

// The sound server goes away while the station transmits and comes back: the
// loss is told once however long it lasts, the streams are tried again with
// growing pauses between (never more often than every two seconds once it has
// lasted), and the return is told once, with the wanted stream running again.
TEST_F(SoundStreams, AServerThatGoesAwayIsTriedUntilItComesBack) {
    PortAudioStreams streams(rings_, 0, 0);
    startUp(streams);
    streams.startTransmit();
    streams.stopReceive();
    ASSERT_TRUE(callbacksRun(streams, StreamKind::Transmit));
    ASSERT_FALSE(streams.takeError());

    server_->stop();
    auto now = std::chrono::steady_clock::now();
    for (auto end = now + 10s; streams.isActive(StreamKind::Transmit) && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(50ms);
    now = std::chrono::steady_clock::now();
    EXPECT_EQ(streams.watch(now), 0);
    const auto error = streams.takeError();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->caption, "Portaudio output error");
    EXPECT_TRUE(streams.failing());

    // The station goes to receive; the receive stream cannot start either.
    streams.stopTransmit();
    streams.startReceive();
    const int triesBefore = streams.failedTries();
    for (int quarter = 1; quarter <= 4 * 60; ++quarter) streams.watch(now + quarter * 250ms);  // a minute
    now += 60s;
    const int tries = streams.failedTries() - triesBefore;
    EXPECT_GE(tries, 25);  // every two seconds at most...
    EXPECT_LE(tries, 40);  // ...not at every look
    EXPECT_FALSE(streams.takeError()) << "told once";
    EXPECT_FALSE(streams.takeRecovered());
    EXPECT_TRUE(streams.failing());
    streams.stopReceive();  // paused meanwhile: nothing runs, and nothing is back
    streams.watch(now += 1s);
    EXPECT_FALSE(streams.takeRecovered());
    streams.startReceive();

    ASSERT_TRUE(server_->start({"cable"})) << server_->error();
    int restarted = 0;
    for (int quarter = 1; quarter <= 12 && !restarted; ++quarter) restarted = streams.watch(now + quarter * 250ms);
    EXPECT_EQ(restarted, 1);
    EXPECT_TRUE(streams.takeRecovered());
    EXPECT_FALSE(streams.takeRecovered()) << "told once";
    EXPECT_FALSE(streams.failing());
    EXPECT_TRUE(streams.isActive(StreamKind::Receive));
    EXPECT_FALSE(streams.isActive(StreamKind::Transmit));
    EXPECT_TRUE(callbacksRun(streams, StreamKind::Receive));
    EXPECT_FALSE(streams.takeError());

    // Transmitting again opens the transmit stream anew.
    streams.startTransmit();
    EXPECT_TRUE(callbacksRun(streams, StreamKind::Transmit));
    EXPECT_FALSE(streams.takeError());
}

}  // namespace
}  // namespace verevav
