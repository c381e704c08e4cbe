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

    // Waits (generously) until the callback of a stream has run a few more times.
    static bool callbacksRun(const PortAudioStreams& streams, StreamKind kind) {
        const std::int64_t before = streams.callbackTimes(kind).calls();
        for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
            if (streams.callbackTimes(kind).calls() > before + 10) return true;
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

TEST_F(SoundStreams, StartUpOpensBothAndLeavesOnlyReceiveRunning) {
    PortAudioStreams streams(rings_, 0, 0);
    startUp(streams);
    ASSERT_FALSE(streams.takeError()) << "no error expected";
    EXPECT_TRUE(streams.isOpen(StreamKind::Receive));
    EXPECT_TRUE(streams.isOpen(StreamKind::Transmit));
    EXPECT_TRUE(streams.isActive(StreamKind::Receive));
    EXPECT_FALSE(streams.isActive(StreamKind::Transmit));
    EXPECT_GT(streams.outputLatencyFrames(), 0);
    EXPECT_TRUE(callbacksRun(streams, StreamKind::Receive));
    EXPECT_EQ(streams.watch(), 0);  // nothing to mend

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

    // The pump's part: keep the transmit ring topped up, collect what comes back.
    constexpr double kHz = 1500.0, kAmplitude = 0.5;
    std::int64_t phase = 0;
    std::vector<float> heard;
    std::vector<float> tone(1200);
    float chunk[512];
    const auto warmUp = std::chrono::steady_clock::now() + 1500ms;
    for (auto end = std::chrono::steady_clock::now() + 20s;
         std::chrono::steady_clock::now() < end && heard.size() < 16000;) {
        const std::size_t room = 1200 - std::min<std::size_t>(1200, rings_.toPlay.size());
        for (std::size_t i = 0; i < room; ++i, ++phase)
            tone[i] = static_cast<float>(kAmplitude * std::sin(2 * std::numbers::pi * kHz * static_cast<double>(phase) / 8000.0));
        rings_.framesPushed += static_cast<std::int64_t>(rings_.toPlay.push(std::span<const float>(tone.data(), room)));
        for (std::size_t n; (n = rings_.received.pop(chunk)) > 0;)
            if (std::chrono::steady_clock::now() > warmUp) heard.insert(heard.end(), chunk, chunk + n);
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_GE(heard.size(), 8000u) << "too little came back";

    // The last second: its power, and how much of it is the tone (one Goertzel bin).
    const std::span<const float> last(heard.data() + heard.size() - 8000, 8000);
    double power = 0, s1 = 0, s2 = 0;
    const double k = 2 * std::cos(2 * std::numbers::pi * kHz / 8000.0);
    for (float x : last) {
        power += double(x) * x;
        const double s0 = x + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double rms = std::sqrt(power / 8000.0);
    const double tonePower = (s1 * s1 + s2 * s2 - k * s1 * s2) * 2 / 8000.0 / 8000.0;  // the tone's mean square
    EXPECT_NEAR(rms, kAmplitude / std::sqrt(2.0), 0.05 * kAmplitude);
    EXPECT_GT(tonePower / (power / 8000.0), 0.95) << "not a clean tone";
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

        streams.stopBehindBack(kind);
        ASSERT_FALSE(streams.isActive(kind));
        EXPECT_EQ(streams.watch(), 1);
        EXPECT_EQ(streams.restarts(), 1);
        EXPECT_TRUE(streams.isActive(kind));
        EXPECT_FALSE(streams.isActive(other)) << "the stopped stream stays stopped";
        EXPECT_TRUE(callbacksRun(streams, kind));
        EXPECT_EQ(streams.watch(), 0);
        EXPECT_FALSE(streams.takeError());
        drain(rings_.received);
    }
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
    EXPECT_TRUE(streams.isOpen(StreamKind::Transmit));
    EXPECT_TRUE(callbacksRun(streams, StreamKind::Receive));
    EXPECT_EQ(streams.watch(), 0) << "the stopped transmit stream is not revived";
}

TEST_F(SoundStreams, AStreamThatCannotOpenRecordsTheErrorOnce) {
    struct Case {
        int inputEntry, outputEntry;
        bool transmitFirst;
        const char* caption;
    };
    const Case cases[] = {
        {99, 0, false, "Portaudio input error"},
        {0, 99, false, "Portaudio input error"},  // the receive stream opens the output device too
        {0, -1, true, "Portaudio output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        PortAudioStreams streams(rings_, c.inputEntry, c.outputEntry);
        if (c.transmitFirst) streams.startTransmit();
        startUp(streams);
        const auto error = streams.takeError();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->caption, c.caption);
        EXPECT_EQ(error->text, "Invalid device");
        EXPECT_FALSE(streams.takeError()) << "taken once";
        EXPECT_FALSE(streams.isOpen(StreamKind::Receive));
        EXPECT_EQ(streams.watch(), 0);
        EXPECT_EQ(streams.outputLatencyFrames(), 0);
    }
}

}  // namespace
}  // namespace verevav
