// Transmitter through the test channel into the receiver, at a few signal-to-noise ratios.

#include <gtest/gtest.h>

#include "modem/whole_signal.h"
#include "tools/text_distance.h"
#include "tools/test_channel.h"

namespace verevav {
namespace {

TEST(RoundTrip, CharacterErrorsFallWithNoise) {
    const std::string text = "The quick brown fox jumps over the lazy dog. Call 73 de G4XYZ! ";
    const std::string expected = text.substr(0, text.size() - 1);
    // The sensitivity benchmark puts 1 % character errors near -19 to -20 dB
    // for every speed; these points keep a margin of 2 dB or more.
    struct Case { float factor; int spacing; double snrDb; double maxErrorRate; };
    const Case cases[] = {
        {2.0f, 3, -10.0, 0.0},
        {1.0f, 3, -16.0, 0.0},
        {2.0f, 3, -17.0, 0.02},
        {4.0f, 3, -17.0, 0.02},
        {2.0f, 4, -17.0, 0.02},
    };
    for (const Case& c : cases) {
        ModemConfig config;
        config.symbolLengthFactor = c.factor;
        config.toneSpacing = c.spacing;
        tools::ChannelSettings channel;
        channel.snrDb = c.snrDb;
        channel.seed = 11;
        const std::string decoded = decodeSignal(tools::applyChannel(renderTransmission(text, config), channel), config);
        EXPECT_LE(tools::characterErrorRate(expected, decoded), c.maxErrorRate)
            << "factor " << c.factor << " spacing " << c.spacing << " at " << c.snrDb << " dB: " << decoded;
    }
}

TEST(RoundTrip, FarBelowTheThresholdNothingUsefulArrives) {
    ModemConfig config;
    const std::string text = "nothing should survive this much noise at all";
    tools::ChannelSettings channel;
    channel.snrDb = -40;
    const std::string decoded = decodeSignal(tools::applyChannel(renderTransmission(text, config), channel), config);
    EXPECT_GT(tools::characterErrorRate(text, decoded), 0.5) << decoded;
}

}  // namespace
}  // namespace verevav
