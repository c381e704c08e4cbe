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
    struct Case { float factor; double snrDb; double maxErrorRate; };
    const Case cases[] = {
        {2.0f, -10.0, 0.0},
        {2.0f, -16.0, 0.0},
        {1.0f, -14.0, 0.02},
        {4.0f, -20.0, 0.02},
    };
    for (const Case& c : cases) {
        ModemConfig config;
        config.symbolLengthFactor = c.factor;
        tools::ChannelSettings channel;
        channel.snrDb = c.snrDb;
        channel.seed = 11;
        const std::string decoded = decodeSignal(tools::applyChannel(renderTransmission(text, config), channel), config);
        EXPECT_LE(tools::characterErrorRate(expected, decoded), c.maxErrorRate)
            << "factor " << c.factor << " at " << c.snrDb << " dB: " << decoded;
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
