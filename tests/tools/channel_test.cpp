#include "tools/test_channel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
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
        FadingProfile fading = FadingProfile::None;
    };
    const Case cases[] = {{0, 0, 30000}, {12.5, 0, 30000}, {0, -300, 30000}, {-7, 250, 30000},
                          {5, 0, 50} /* shorter than the offset's delay */, {5, 100, 3},
                          {0, 0, 30000, FadingProfile::Poor}, {-7, 250, 30000, FadingProfile::Moderate},
                          {5, 0, 50, FadingProfile::Good}};
    for (const Case& c : cases) {
        ChannelSettings settings;
        settings.fading = c.fading;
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
                                  << " fading " << static_cast<int>(c.fading)
                                  << " in pieces of " << piece;
        }
    }
}

// Each path's gain: mean power 1 and a Doppler spread of the profile's order.
// The RMS Doppler frequency of a Gaussian spectrum is its standard deviation,
// half the spread; it shows as sqrt(E|g'|^2 / E|g|^2) / (2 pi).
TEST(FadingChannel, PathGainHasUnitPowerAndTheProfilesSpread) {
    for (FadingProfile profile : {FadingProfile::Good, FadingProfile::Moderate, FadingProfile::Poor}) {
        const double spread = fadingParameters(profile).spreadHz;
        double power = 0, rmsSum = 0;
        const int seeds = 8;
        for (int seed = 1; seed <= seeds; ++seed) {
            std::mt19937_64 engine(static_cast<std::uint64_t>(seed));
            FadingGain g(spread, engine);
            const double dt = FadingGain::kStepSeconds;
            const int steps = static_cast<int>(30.0 / spread / dt);  // many fades
            double p = 0, d = 0;
            std::complex<double> last = g.next();
            for (int n = 0; n < steps; ++n) {
                const std::complex<double> now = g.next();
                p += std::norm(now);
                d += std::norm((now - last) / dt);
                last = now;
            }
            power += p / steps;
            rmsSum += std::sqrt(d / p) / (2 * M_PI);
        }
        EXPECT_NEAR(power / seeds, 1.0, 0.15) << "spread " << spread;
        const double rmsDoppler = rmsSum / seeds;
        EXPECT_GT(rmsDoppler, spread / 2 / 1.5) << "spread " << spread;
        EXPECT_LT(rmsDoppler, spread / 2 * 1.5) << "spread " << spread;
    }
}

// One realisation, averaged over half an hour, has the Gaussian Doppler
// spectrum itself: its correlation at a lag is exp(-2 pi^2 sigma^2 lag^2) and
// real, whatever the seed. A gain made of a few dozen sinusoids at random
// frequencies has that only on average over seeds; each of its realisations
// correlates at the lag of a tone spacing (0.68 s) about as strongly as the
// spectrum itself does, in a random phase, which moves a spectrum averaged
// over minutes up to half a tone.
TEST(FadingChannel, EachRealisationHasTheGaussianSpectrum) {
    const double sigma = fadingParameters(FadingProfile::Poor).spreadHz / 2;
    const double dt = FadingGain::kStepSeconds;
    const int steps = static_cast<int>(1800 / dt);
    for (int lagSteps : {10, 21}) {
        const double lag = lagSteps * dt;
        const double expected = std::exp(-2 * M_PI * M_PI * sigma * sigma * lag * lag);
        for (std::uint64_t seed = 1; seed <= 4; ++seed) {
            std::mt19937_64 engine(seed);
            FadingGain g(2 * sigma, engine);
            std::vector<std::complex<double>> gains(static_cast<std::size_t>(steps));
            for (auto& x : gains) x = g.next();
            std::complex<double> r;
            double r0 = 0;
            for (std::size_t n = 0; n + static_cast<std::size_t>(lagSteps) < gains.size(); ++n) {
                r += gains[n + static_cast<std::size_t>(lagSteps)] * std::conj(gains[n]);
                r0 += std::norm(gains[n]);
            }
            EXPECT_NEAR(r.real() / r0, expected, 0.05) << "lag " << lag << " seed " << seed;
            EXPECT_NEAR(r.imag() / r0, 0.0, 0.05) << "lag " << lag << " seed " << seed;
        }
    }
}

// Through the whole channel a steady tone keeps its mean power, fades deeply
// now and then (a Rayleigh envelope), and faster on a worse channel; the same
// seed gives the same fading, another seed another.
TEST(FadingChannel, ToneKeepsItsMeanPowerAndFadesFasterOnWorseChannels) {
    const std::vector<float> signal = tone(1520, 8000 * 150);  // power 0.5
    double previousCrossings = 0;
    for (FadingProfile profile : {FadingProfile::Good, FadingProfile::Moderate, FadingProfile::Poor}) {
        double power = 0, crossings = 0;
        for (std::uint64_t seed = 1; seed <= 3; ++seed) {
            const std::vector<float> out = applyFading(signal, profile, seed);
            ASSERT_EQ(out.size(), signal.size());
            // Power in 0.1 s pieces; count the falls below a tenth of the mean.
            std::vector<double> pieces;
            for (std::size_t at = 0; at + 800 <= out.size(); at += 800)
                pieces.push_back(meanSquare(std::span<const float>(out).subspan(at, 800)));
            double mean = 0;
            for (double p : pieces) mean += p;
            mean /= static_cast<double>(pieces.size());
            power += mean;
            for (std::size_t i = 1; i < pieces.size(); ++i)
                if (pieces[i] < 0.05 && pieces[i - 1] >= 0.05) ++crossings;
        }
        EXPECT_NEAR(power / 3, 0.5, 0.15) << "profile " << static_cast<int>(profile);
        EXPECT_GT(crossings, previousCrossings) << "profile " << static_cast<int>(profile);
        previousCrossings = crossings;
    }
    // A Rayleigh envelope sinks below a tenth of its mean power about 10 % of the time;
    // on the poor channel (1 Hz) that is well over one fade a minute.
    EXPECT_GT(previousCrossings, 3 * 2.5 * 2);

    const std::vector<float> shortTone = tone(1520, 8000 * 10);
    EXPECT_EQ(applyFading(shortTone, FadingProfile::Poor, 5), applyFading(shortTone, FadingProfile::Poor, 5));
    EXPECT_NE(applyFading(shortTone, FadingProfile::Poor, 5), applyFading(shortTone, FadingProfile::Poor, 6));
}

}  // namespace
}  // namespace verevav::tools
