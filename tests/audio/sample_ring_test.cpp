// The lock-free hand-off between the sound card's callbacks and the pump.

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "modem/audio/audio_rings.h"

namespace verevav {
namespace {

TEST(SampleRing, NoSampleLostOrRepeatedAcrossWrapAround) {
    SampleRing ring(37);  // small, so both sides wrap many times
    std::vector<float> sent(5000);
    std::iota(sent.begin(), sent.end(), 0.0f);
    std::vector<float> got;
    std::size_t produced = 0;
    std::vector<float> buffer(64);
    for (std::size_t turn = 0; got.size() < sent.size(); ++turn) {
        // Odd, changing piece sizes on both sides; the producer offers more
        // than fits and keeps what the ring refused for its next turn.
        const std::size_t offer = std::min(sent.size() - produced, 1 + turn * 7 % 53);
        produced += ring.push(std::span<const float>(sent).subspan(produced, offer));
        const std::size_t want = 1 + turn * 11 % 29;
        const std::size_t n = ring.pop(std::span<float>(buffer).first(want));
        got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<long>(n));
        ASSERT_LT(turn, 100000u);
    }
    EXPECT_EQ(got, sent);
    EXPECT_EQ(ring.size(), 0u);
}

TEST(SampleRing, CallbacksMoveTheLeftChannelAndPlayOnEveryChannel) {
    AudioRings rings(8);
    const float stereo[] = {1, -1, 2, -2, 3, -3};
    captureFrames(rings, stereo, 3, 2);
    std::vector<float> left(3);
    EXPECT_EQ(rings.received.pop(left), 3u);
    EXPECT_EQ(left, (std::vector<float>{1, 2, 3}));

    const float tone[] = {0.5f, 0.25f};
    rings.toPlay.push(tone);
    float out[8];
    playFrames(rings, out, 4, 2);  // two frames of tone, then silence
    EXPECT_EQ(std::vector<float>(out, out + 8), (std::vector<float>{0.5f, 0.5f, 0.25f, 0.25f, 0, 0, 0, 0}));
    EXPECT_EQ(rings.framesTaken.load(), 2);
    EXPECT_EQ(rings.framesSilent.load(), 2);

    std::vector<float> mono(20, 1.0f);
    captureFrames(rings, mono.data(), mono.size(), 1);  // more than fits
    EXPECT_GE(rings.framesLost.load(), 1);
    EXPECT_EQ(rings.framesLost.load() + static_cast<std::int64_t>(rings.received.size()), 20);
}

TEST(SampleRing, VoidFramesAreSkippedNotPlayed) {
    AudioRings rings(64);
    const float old[] = {9, 9, 9};
    rings.toPlay.push(old);
    rings.framesPushed += 3;
    rings.discardBefore = rings.framesPushed;  // that transmission ended
    const float fresh[] = {1, 2};
    rings.toPlay.push(fresh);
    rings.framesPushed += 2;
    EXPECT_EQ(framesQueued(rings), 2);
    float out[3];
    playFrames(rings, out, 3, 1);
    EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{1, 2, 0}));
    EXPECT_EQ(rings.framesTaken.load(), 5);
    EXPECT_EQ(framesQueued(rings), 0);
}

}  // namespace
}  // namespace verevav
