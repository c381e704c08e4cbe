// The speed search on real transmissions: every speed and spacing found,
// clean, strong and in noise, within a minute of signal.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "modem/deep_speed_search.h"
#include "modem/whole_signal.h"
#include "tools/test_channel.h"

namespace verevav {
namespace {

const std::string kText =
    "CQ CQ CQ de G4XYZ G4XYZ: locator IO91wm, 5 W into a long wire, QSL via bureau? 73 & good luck, pse K ";

struct Found {
    bool decided = false;
    SpeedChoice choice;
    double seconds = 0.0;
};

Found search(const std::vector<float>& samples, int spacing = 0) {
    auto s = std::make_unique<SpeedSearch>(spacing);
    for (float x : samples)
        if (s->push(x)) break;
    return {s->decided(), s->choice(), static_cast<double>(s->decidedAt()) / 8000.0};
}

// Decided, and right, within 60 s of signal, however strong it is: a strong
// signal must not keep the search waiting because a wrong candidate's fits
// scatter, nor a weak one (a few dB above where the deep receiver starts to
// make errors) mislead it.
TEST(DeepSpeedSearch, FindsEverySpeedAndSpacingWithinAMinute) {
    struct Case { float factor; int spacing; double snrDb; };
    const Case cases[] = {
        {1.0f, 3, 99}, {1.0f, 4, 99}, {2.0f, 3, 99}, {2.0f, 4, 99}, {4.0f, 3, 99}, {4.0f, 4, 99},
        {1.0f, 3, 20}, {2.0f, 4, 20}, {4.0f, 3, 10}, {1.0f, 4, 10}, {2.0f, 3, 0}, {4.0f, 4, 0},
        {1.0f, 3, -10}, {2.0f, 4, -10}, {4.0f, 3, -10},
        {1.0f, 3, -17}, {1.0f, 4, -17}, {2.0f, 3, -20}, {2.0f, 4, -20}, {4.0f, 3, -23}, {4.0f, 4, -23},
    };
    for (const Case& c : cases) {
        ModemConfig config;
        config.symbolLengthFactor = c.factor;
        config.toneSpacing = c.spacing;
        std::vector<float> signal = renderTransmission(kText, config);
        signal.resize(std::min<std::size_t>(signal.size(), 60 * 8000));  // all the search may hear
        if (c.snrDb < 90) signal = tools::applyChannel(signal, {.snrDb = c.snrDb, .seed = 9});
        const Found f = search(signal);
        EXPECT_TRUE(f.decided) << "factor " << c.factor << " spacing " << c.spacing << " at " << c.snrDb << " dB";
        EXPECT_EQ(f.choice, (SpeedChoice{c.factor, c.spacing}))
            << "factor " << c.factor << " spacing " << c.spacing << " at " << c.snrDb << " dB: found "
            << f.choice.symbolLengthFactor << "/" << f.choice.toneSpacing << " after " << f.seconds << " s";
    }
}

// Where the deep receiver makes about one character error in ten, the search
// may take minutes, but it must become sure of the right speed and spacing
// before its longest wait rather than guess, and never be sure of a wrong one.
TEST(DeepSpeedSearch, IsSureAndRightAtTheWeakEnd) {
    struct Case { float factor; int spacing; double snrDb; };
    const Case cases[] = {{1.0f, 3, -24}, {2.0f, 3, -27}, {4.0f, 3, -30}, {1.0f, 4, -24}, {2.0f, 4, -27}};
    for (const Case& c : cases) {
        ModemConfig config;
        config.symbolLengthFactor = c.factor;
        config.toneSpacing = c.spacing;
        const std::vector<float> signal =
            tools::applyChannel(renderTransmission(kText + kText + kText, config), {.snrDb = c.snrDb, .seed = 9});
        const Found f = search(signal);
        EXPECT_TRUE(f.decided && f.seconds < SpeedSearch::kLongestSeconds)
            << "factor " << c.factor << " spacing " << c.spacing << " at " << c.snrDb << " dB";
        EXPECT_EQ(f.choice, (SpeedChoice{c.factor, c.spacing}))
            << "factor " << c.factor << " spacing " << c.spacing << " at " << c.snrDb << " dB: found "
            << f.choice.symbolLengthFactor << "/" << f.choice.toneSpacing << " after " << f.seconds << " s";
    }
}

// With the spacing given, only the speed is searched: a spacing-4 signal
// searched as spacing 3 still gives spacing 3, and the right speed.
TEST(DeepSpeedSearch, KeepsAGivenSpacing) {
    ModemConfig config;
    config.symbolLengthFactor = 1.0f;
    config.toneSpacing = 4;
    const std::vector<float> signal = renderTransmission(kText, config);
    EXPECT_EQ(search(signal, 4).choice, (SpeedChoice{1.0f, 4}));
    EXPECT_EQ(search(signal, 3).choice.toneSpacing, 3);
}

// Noise alone: the search never becomes sure, and takes its guess only after
// its longest wait. Silence and broken samples change nothing either.
TEST(DeepSpeedSearch, NoiseAndSilenceLeaveItUndecided) {
    std::vector<float> silence(8000 * 200, 0.0f);
    silence[0] = 1.0f;
    EXPECT_FALSE(search(tools::applyChannel(silence, {.snrDb = 0, .seed = 5})).decided);
    silence[7] = std::numeric_limits<float>::quiet_NaN();
    silence[9] = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(search(silence).decided);

    auto s = std::make_unique<SpeedSearch>();
    const auto longest = static_cast<std::int64_t>(SpeedSearch::kLongestSeconds * 8000);
    for (std::int64_t n = 0; n < longest; ++n) s->push(0.0f);
    EXPECT_TRUE(s->decided());
    EXPECT_EQ(s->decidedAt(), longest);
}

// Noise alone over the whole wait, several seeds: no measure may make the
// search sure. A measure whose bias differs between candidates (a noise level
// misjudged in one bank more than another) would, in time, on some seed.
TEST(DeepSpeedSearch, NoiseAloneIsNeverSure) {
    std::vector<float> silence(static_cast<std::size_t>(SpeedSearch::kLongestSeconds * 8000) + 8000, 0.0f);
    silence[0] = 1.0f;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        const Found f = search(tools::applyChannel(silence, {.snrDb = 0, .seed = seed}));
        EXPECT_GE(f.seconds, SpeedSearch::kLongestSeconds) << "noise seed " << seed;
    }
}

}  // namespace
}  // namespace verevav
