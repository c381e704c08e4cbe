#pragma once
// The test channel: what the air does to a signal between two stations, made
// repeatable. A sample-clock drift, a constant frequency offset, then white
// Gaussian noise at a chosen signal-to-noise ratio in 2500 Hz.
//
// With fading, the signal first passes two equal Rayleigh-fading paths, the
// second delayed, each with a Gaussian Doppler spectrum (see FadingProfile).
//
// Signal power is the mean square of every sample of the input (silence
// included), measured before drift and offset. White noise of variance s^2 at
// 8000 Hz spreads its power over 0..4000 Hz, so 2500 Hz of it holds
// s^2 * 2500 / 4000; the noise is scaled so that
//     SNR = 10 log10( signal power / (s^2 * 0.625) ).

#include <array>
#include <complex>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include "modem/modem_constants.h"

namespace verevav::tools {

// Two-path HF fading: the differential delay between the paths and the
// Doppler spread (twice the standard deviation of each path's Gaussian
// Doppler spectrum).
enum class FadingProfile { None, Good, Moderate, Poor };

struct FadingParameters {
    int delaySamples = 0;   // at 8000 Hz
    double spreadHz = 0.0;
};

// Good: 0.5 ms and 0.1 Hz; Moderate: 1 ms and 0.5 Hz; Poor: 2 ms and 1 Hz.
FadingParameters fadingParameters(FadingProfile profile);

struct ChannelSettings {
    double snrDb = 0.0;
    FadingProfile fading = FadingProfile::None;
    double offsetHz = 0.0;
    double driftPpm = 0.0;   // the sender's sample clock runs fast by this much
    std::uint64_t seed = 1;
};

// Gaussian noise from a fixed seed: the same seed gives the same noise on any machine.
class GaussianNoise {
public:
    explicit GaussianNoise(std::uint64_t seed) : engine_(seed) {}
    double next();  // mean 0, variance 1

private:
    std::mt19937_64 engine_;
    double spare_ = 0.0;
    bool haveSpare_ = false;
};

double meanSquare(std::span<const float> samples);

// Noise standard deviation that gives snrDb in 2500 Hz against this signal power.
double noiseSigma(double signalPower, double snrDb);

// The channel applied to a whole signal. Throws UsageError for a silent input,
// whose signal-to-noise ratio cannot be set.
std::vector<float> applyChannel(std::span<const float> input, const ChannelSettings& settings);

// The channel applied piece by piece, so that a recording of any length
// takes little memory. The noise level follows the power of the whole input
// (meanSquare of every sample), which the caller measures first. Cut into
// pieces of any size, an input gives the same output as applyChannel.
class ChannelStream {
public:
    using Sink = std::function<void(std::span<const float>)>;
    // Throws UsageError for a silent input (signalPower 0).
    ChannelStream(const ChannelSettings& settings, double signalPower);
    ~ChannelStream();
    ChannelStream(const ChannelStream&) = delete;
    ChannelStream& operator=(const ChannelStream&) = delete;

    // Hands sink the output that input completes (it lags a little behind).
    void process(std::span<const float> input, const Sink& sink);
    // The end of the input: hands sink the rest of the output.
    void finish(const Sink& sink);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The analytic signal, a sample at a time: the input and its Hilbert
// transform (a Blackman-windowed filter of 2 kLag + 1 taps), kLag samples
// behind the input.
class AnalyticSignal {
public:
    static constexpr int kLag = 127;
    // Takes the next input sample; gives the analytic sample of the input
    // kLag samples before it (zero before the first input).
    std::complex<double> push(float sample);

private:
    static constexpr std::size_t kLength = 2 * kLag + 1;
    // The last kLength inputs twice over, so that they always lie in a row.
    std::array<float, 2 * kLength> inputs_{};
    std::size_t newest_ = 0;
};

// A frequency offset applied piece by piece, for signals that are made as
// they go (the simulator). Its output lags its input by AnalyticSignal::kLag.
class FrequencyShifter {
public:
    explicit FrequencyShifter(double offsetHz);
    float process(float sample);

private:
    AnalyticSignal analytic_;
    double step_;
    std::int64_t count_ = 0;
};

// The complex gain of one fading path, a step at a time: complex white
// Gaussian noise through a Gaussian filter. That is a complex Gaussian process
// (Rayleigh envelope) whose Doppler spectrum is Gaussian in every realisation,
// not only on average over seeds, so a receiver that averages the spectrum
// over many minutes sees a smooth Gaussian around the carrier and not a few
// lines wherever they fell. Mean power |g|^2 is 1.
class FadingGain {
public:
    static constexpr int kStepSamples = 256;  // 32 ms
    static constexpr double kStepSeconds = static_cast<double>(kStepSamples) / kSampleRate;

    // Draws the seed of its own noise from engine.
    FadingGain(double spreadHz, std::mt19937_64& engine);
    // The gain kStepSeconds after the last one.
    std::complex<double> next();

private:
    std::complex<double> white();  // complex Gaussian, E|w|^2 = 1

    GaussianNoise noise_;
    std::vector<double> taps_;                  // sum of squares 1
    std::vector<std::complex<double>> white_;   // the last taps_.size() noise samples, as a ring
    std::size_t newest_ = 0;
};

// Two fading paths, applied piece by piece. The analytic signal (the input
// and its Hilbert transform) is multiplied by each path's gain, the second
// path delayed; the real part is kept. Mean output power equals the input
// power. Its output lags its input by AnalyticSignal::kLag.
class FadingChannel {
public:
    FadingChannel(FadingParameters parameters, std::uint64_t seed);
    float process(float sample);

private:
    std::complex<double> gain(int path);

    FadingParameters parameters_;
    std::mt19937_64 engine_;
    std::vector<FadingGain> paths_;
    AnalyticSignal analytic_;
    std::vector<std::complex<double>> recent_;  // the last analytic samples, as a ring, for the delayed path
    std::size_t newest_ = 0;
    std::int64_t count_ = 0;
    // Each path's gain steps every FadingGain::kStepSamples and is interpolated between.
    std::array<std::complex<double>, 2> gainFrom_{}, gainTo_{};
};

// Pieces of the channel, also used on their own.
std::vector<float> applyDrift(std::span<const float> input, double driftPpm);
std::vector<float> shiftFrequency(std::span<const float> input, double offsetHz);
// Same length as the input; seeded apart from the noise of the same seed.
std::vector<float> applyFading(std::span<const float> input, FadingProfile profile, std::uint64_t seed);

}  // namespace verevav::tools
