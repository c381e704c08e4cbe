#include "tools/test_channel.h"

#include <samplerate.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "modem/modem_constants.h"
#include "tools/cli_options.h"

namespace verevav::tools {
namespace {

constexpr double kNoiseBandwidthHz = 2500.0;
constexpr int kHilbertHalfLength = 127;  // 255 taps

// Hilbert transformer taps 2/(pi n) for odd n, Blackman-windowed; index 0 is n = -M.
std::vector<double> hilbertTaps() {
    const int m = kHilbertHalfLength;
    std::vector<double> taps(2 * m + 1, 0.0);
    for (int n = -m; n <= m; ++n) {
        if (n % 2 == 0) continue;
        const double x = static_cast<double>(n + m) / (2 * m);
        const double window = 0.42 - 0.5 * std::cos(2 * std::numbers::pi * x) + 0.08 * std::cos(4 * std::numbers::pi * x);
        taps[static_cast<std::size_t>(n + m)] = 2.0 / (std::numbers::pi * n) * window;
    }
    return taps;
}

}  // namespace

double GaussianNoise::next() {
    if (haveSpare_) {
        haveSpare_ = false;
        return spare_;
    }
    // Box-Muller on 53-bit uniforms from the engine, which the standard fixes exactly.
    const auto uniform = [this] { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; };
    double u1 = uniform();
    while (u1 <= 0.0) u1 = uniform();
    const double u2 = uniform();
    const double r = std::sqrt(-2.0 * std::log(u1));
    const double angle = 2.0 * std::numbers::pi * u2;
    spare_ = r * std::sin(angle);
    haveSpare_ = true;
    return r * std::cos(angle);
}

double meanSquare(std::span<const float> samples) {
    if (samples.empty()) return 0.0;
    double sum = 0.0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return sum / static_cast<double>(samples.size());
}

double noiseSigma(double signalPower, double snrDb) {
    const double noiseInBand = signalPower / std::pow(10.0, snrDb / 10.0);
    const double variance = noiseInBand * (kSampleRate / 2.0) / kNoiseBandwidthHz;
    return std::sqrt(variance);
}

std::vector<float> applyDrift(std::span<const float> input, double driftPpm) {
    if (driftPpm == 0.0 || input.empty()) return {input.begin(), input.end()};
    // Samples made at 8000 * (1 + drift) Hz, played back at 8000 Hz.
    const double ratio = 1.0 / (1.0 + driftPpm * 1e-6);
    if (!(ratio > 1.0 / 256 && ratio < 256)) throw UsageError("--drift is out of range");
    std::vector<float> output(static_cast<std::size_t>(std::ceil(input.size() * ratio)) + 16);
    SRC_DATA data{};
    data.data_in = input.data();
    data.input_frames = static_cast<long>(input.size());
    data.data_out = output.data();
    data.output_frames = static_cast<long>(output.size());
    data.src_ratio = ratio;
    data.end_of_input = 1;
    if (const int error = src_simple(&data, SRC_SINC_BEST_QUALITY, 1))
        throw std::runtime_error(std::string("resampler: ") + src_strerror(error));
    output.resize(static_cast<std::size_t>(data.output_frames_gen));
    return output;
}

// Single-sideband shift: the analytic signal (the input and its Hilbert
// transform) turned by the offset, real part kept. Same length as the input.
std::vector<float> shiftFrequency(std::span<const float> input, double offsetHz) {
    if (offsetHz == 0.0) return {input.begin(), input.end()};
    const std::vector<double> taps = hilbertTaps();
    const long m = kHilbertHalfLength;
    const long length = static_cast<long>(input.size());
    const double step = 2 * std::numbers::pi * offsetHz / kSampleRate;
    std::vector<float> output(input.size());
    for (long n = 0; n < length; ++n) {
        double quadrature = 0.0;
        for (long k = -m; k <= m; k += 2) {  // odd taps only; the even ones are zero
            const long i = n - k;
            if (i >= 0 && i < length) quadrature += taps[static_cast<std::size_t>(k + m)] * input[static_cast<std::size_t>(i)];
        }
        const double angle = std::fmod(step * static_cast<double>(n), 2 * std::numbers::pi);
        output[static_cast<std::size_t>(n)] =
            static_cast<float>(input[static_cast<std::size_t>(n)] * std::cos(angle) - quadrature * std::sin(angle));
    }
    return output;
}

FrequencyShifter::FrequencyShifter(double offsetHz)
    : taps_(hilbertTaps()), history_(2 * kHilbertHalfLength + 1, 0.0f), step_(2 * std::numbers::pi * offsetHz / kSampleRate) {}

float FrequencyShifter::process(float sample) {
    const std::size_t size = history_.size();
    newest_ = (newest_ + 1) % size;
    history_[newest_] = sample;
    // The output is the input of kHilbertHalfLength samples ago, turned by the offset.
    const auto input = [&](std::size_t ago) { return history_[(newest_ + size - ago) % size]; };
    double quadrature = 0.0;
    for (long k = -kHilbertHalfLength; k <= kHilbertHalfLength; k += 2)
        quadrature += taps_[static_cast<std::size_t>(k + kHilbertHalfLength)] * input(static_cast<std::size_t>(kHilbertHalfLength + k));
    const double angle = std::fmod(step_ * static_cast<double>(count_++ - kHilbertHalfLength), 2 * std::numbers::pi);
    return static_cast<float>(input(kHilbertHalfLength) * std::cos(angle) - quadrature * std::sin(angle));
}

std::vector<float> applyChannel(std::span<const float> input, const ChannelSettings& settings) {
    const double power = meanSquare(input);
    if (!(power > 0.0)) throw UsageError("the input is silent: no signal to set a signal-to-noise ratio against");
    std::vector<float> signal = shiftFrequency(applyDrift(input, settings.driftPpm), settings.offsetHz);
    const double sigma = noiseSigma(power, settings.snrDb);
    GaussianNoise noise(settings.seed);
    for (float& s : signal) s = static_cast<float>(s + sigma * noise.next());
    return signal;
}

}  // namespace verevav::tools
