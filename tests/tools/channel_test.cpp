#include "tools/test_channel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "tools/cli_options.h"

namespace verevav::tools {
namespace {

std::vector<float> tone(double hz, std::size_t count) {
    std::vector<float> s(count);
    for (std::size_t i = 0; i < count; ++i) s[i] = static_cast<float>(std::sin(2 * M_PI * hz * static_cast<double>(i) / 8000));
    return s;
}

// Frequency of the strongest component, by a fine DFT scan around a guess.
double strongestFrequency(const std::vector<float>& s, double from, double to) {
    double best = 0, bestHz = 0;
    for (double hz = from; hz <= to; hz += 0.05) {
        std::complex<double> acc;
        for (std::size_t i = 4000; i < s.size() - 4000; ++i) acc += static_cast<double>(s[i]) * std::polar(1.0, -2 * M_PI * hz * static_cast<double>(i) / 8000);
        if (std::abs(acc) > best) best = std::abs(acc), bestHz = hz;
    }
    return bestHz;
}

TEST(TestChannel, NoisePowerMatchesTheRequestedSnrIn2500Hz) {
    const std::vector<float> signal = tone(1500, 400000);  // power 0.5
    for (double snr : {-20.0, 0.0}) {
        ChannelSettings settings;
        settings.snrDb = snr;
        const std::vector<float> out = applyChannel(signal, settings);
        double noise = 0;
        for (std::size_t i = 0; i < out.size(); ++i) noise += std::pow(out[i] - signal[i], 2);
        noise /= static_cast<double>(out.size());
        const double measured = 10 * std::log10(0.5 / (noise * 2500.0 / 4000.0));
        EXPECT_NEAR(measured, snr, 0.05);
    }
}

TEST(TestChannel, SameSeedSameOutput) {
    const std::vector<float> signal = tone(1500, 20000);
    ChannelSettings a;
    a.snrDb = -10;
    a.seed = 7;
    ChannelSettings b = a;
    b.seed = 8;
    EXPECT_EQ(applyChannel(signal, a), applyChannel(signal, a));
    EXPECT_NE(applyChannel(signal, a), applyChannel(signal, b));
}

TEST(TestChannel, OffsetAndDriftMoveTheTone) {
    const std::vector<float> signal = tone(1500, 40000);
    EXPECT_NEAR(strongestFrequency(shiftFrequency(signal, 12.5), 1505, 1520), 1512.5, 0.1);
    EXPECT_NEAR(strongestFrequency(shiftFrequency(signal, -30), 1460, 1480), 1470, 0.1);
    // A sender clock fast by 1000 ppm plays everything 0.1 % high and short.
    const std::vector<float> drifted = applyDrift(signal, 1000);
    EXPECT_NEAR(static_cast<double>(drifted.size()), 40000 / 1.001, 2);
    EXPECT_NEAR(strongestFrequency(drifted, 1499, 1503), 1501.5, 0.1);
}

TEST(TestChannel, SilentInputIsRefused) {
    ChannelSettings settings;
    EXPECT_THROW(applyChannel(std::vector<float>(100, 0.0f), settings), UsageError);
    EXPECT_THROW(ChannelStream(settings, 0.0), UsageError);
}

// The tool streams the channel; cut anywhere, it must give what the channel
// gives on the whole signal, drift and offset holding samples back included.
TEST(TestChannel, StreamInPiecesMatchesTheWholeSignal) {
    struct Case {
        double offsetHz, driftPpm;
        std::size_t length;
    };
    const Case cases[] = {{0, 0, 30000}, {12.5, 0, 30000}, {0, -300, 30000}, {-7, 250, 30000},
                          {5, 0, 50} /* shorter than the offset's delay */, {5, 100, 3}};
    for (const Case& c : cases) {
        ChannelSettings settings;
        settings.snrDb = -10;
        settings.offsetHz = c.offsetHz;
        settings.driftPpm = c.driftPpm;
        settings.seed = 3;
        const std::vector<float> signal = tone(1510, c.length);
        const std::vector<float> whole = applyChannel(signal, settings);
        for (std::size_t piece : {std::size_t{1}, std::size_t{127}, std::size_t{4096}, signal.size()}) {
            ChannelStream stream(settings, meanSquare(tone(1510, c.length)));
            std::vector<float> out;
            const auto sink = [&out](std::span<const float> s) { out.insert(out.end(), s.begin(), s.end()); };
            for (std::size_t at = 0; at < signal.size(); at += piece)
                stream.process(std::span<const float>(signal).subspan(at, std::min(piece, signal.size() - at)), sink);
            stream.finish(sink);
            EXPECT_EQ(out, whole) << "offset " << c.offsetHz << " drift " << c.driftPpm << " length " << c.length
                                  << " in pieces of " << piece;
        }
    }
}

}  // namespace
}  // namespace verevav::tools
