// The receive level as the operator's indicator reads it: how loud, whether
// the converter clipped, whether the input is too quiet.
#include "modem/audio/input_level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace verevav {
namespace {

std::vector<float> tone(double amplitude, std::size_t n = 8000) {
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 1500.0 * static_cast<double>(i) / 8000.0));
    return s;
}

TEST(InputLevel, VerdictsFollowTheLevel) {
    struct Case {
        const char* what;
        std::vector<float> samples;
        LevelVerdict verdict;
        double rmsDb;
    };
    std::vector<float> oneClip = tone(0.1);
    oneClip[4000] = -1.0f;  // one sample at the converter's negative end
    const Case cases[] = {
        {"nothing received", {}, LevelVerdict::NoInput, kLevelFloorDb},
        {"digital silence", std::vector<float>(800, 0.0f), LevelVerdict::TooLow, kLevelFloorDb},
        {"a tone at -23 dBFS", tone(0.1), LevelVerdict::Good, -23.0},
        {"a tone just above the low mark", tone(0.0045), LevelVerdict::Good, -49.9},
        {"a tone just below it", tone(0.0044), LevelVerdict::TooLow, -50.1},
        {"loud but whole: peaks at 0.98", tone(0.98), LevelVerdict::Good, -3.2},
        {"a tone cut off at full scale", tone(1.2), LevelVerdict::Clipping, -1.4},
        {"one clipped sample in a good tone", oneClip, LevelVerdict::Clipping, -22.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputLevel level;
        // In pieces, as the pump hands them over.
        for (std::size_t at = 0; at < c.samples.size(); at += 128)
            level.add(std::span<const float>(c.samples).subspan(at, std::min<std::size_t>(128, c.samples.size() - at)));
        EXPECT_EQ(judgeLevel(level), c.verdict);
        EXPECT_NEAR(level.rmsDb(), c.rmsDb, 0.1);
        EXPECT_EQ(level.samples, static_cast<std::int64_t>(c.samples.size()));
    }
}

// A clip is shown for a while after it, so a short one is seen; the level
// that follows shows again once that time has passed.
TEST(InputLevel, AClipIsShownForAWhile) {
    InputLevel good, clipped;
    good.add(tone(0.1, 1600));
    clipped.add(tone(1.2, 1600));
    LevelIndicator indicator(2000);
    EXPECT_EQ(indicator.show(good, 0), LevelVerdict::Good);
    EXPECT_EQ(indicator.show(clipped, 200), LevelVerdict::Clipping);
    EXPECT_EQ(indicator.show(good, 400), LevelVerdict::Clipping);
    EXPECT_EQ(indicator.show(InputLevel{}, 2199), LevelVerdict::Clipping);
    EXPECT_EQ(indicator.show(good, 2200), LevelVerdict::Good);
    EXPECT_EQ(indicator.show(InputLevel{}, 2400), LevelVerdict::NoInput);
}

}  // namespace
}  // namespace verevav
