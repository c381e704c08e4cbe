#include "tools/test_channel.h"

#include <samplerate.h>

#include <cmath>
#include <iterator>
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

double driftRatio(double driftPpm) {
    // Samples made at 8000 * (1 + drift) Hz, played back at 8000 Hz.
    const double ratio = 1.0 / (1.0 + driftPpm * 1e-6);
    if (!(ratio > 1.0 / 256 && ratio < 256)) throw UsageError("--drift is out of range");
    return ratio;
}

void requireSignal(double power) {
    if (std::isnan(power) || std::isinf(power))
        throw UsageError("the input holds samples that are not finite numbers (infinite or NaN)");
    if (!(power > 0.0)) throw UsageError("the input is silent: no signal to set a signal-to-noise ratio against");
}

// Fading has its own random numbers, apart from the noise of the same seed.
constexpr std::uint64_t kFadingSeedMix = 0x9e3779b97f4a7c15ull;
constexpr std::size_t kFadingRing = 512;  // the Hilbert lag plus the longest path delay fit in it

}  // namespace

FadingParameters fadingParameters(FadingProfile profile) {
    switch (profile) {
        case FadingProfile::None: return {0, 0.0};
        case FadingProfile::Good: return {4, 0.1};
        case FadingProfile::Moderate: return {8, 0.5};
        case FadingProfile::Poor: return {16, 1.0};
    }
    return {0, 0.0};
}

FadingGain::FadingGain(double spreadHz, std::mt19937_64& engine) : noise_(engine()) {
    // Spread is two standard deviations of the Doppler power spectrum. A
    // filter exp(-t^2 / (2 s^2)) passes power exp(-4 pi^2 s^2 f^2), which has
    // that standard deviation for s = 1 / (2 sqrt(2) pi sigma); it is cut at
    // four times s either side.
    const double sigmaHz = spreadHz / 2.0;
    const double s = 1.0 / (2.0 * std::numbers::sqrt2 * std::numbers::pi * sigmaHz);
    const int half = static_cast<int>(std::ceil(4.0 * s / kStepSeconds));
    double sumOfSquares = 0.0;
    for (int k = -half; k <= half; ++k) {
        const double t = k * kStepSeconds;
        taps_.push_back(std::exp(-t * t / (2.0 * s * s)));
        sumOfSquares += taps_.back() * taps_.back();
    }
    for (double& tap : taps_) tap /= std::sqrt(sumOfSquares);
    // The filter starts full of noise, so that the gain is steady from its first step.
    white_.resize(taps_.size());
    for (auto& w : white_) w = white();
}

std::complex<double> FadingGain::white() { return std::complex<double>(noise_.next(), noise_.next()) * std::sqrt(0.5); }

std::complex<double> FadingGain::next() {
    const std::size_t size = white_.size();
    newest_ = (newest_ + 1) % size;
    white_[newest_] = white();
    std::complex<double> sum;
    for (std::size_t k = 0; k < size; ++k) sum += taps_[k] * white_[(newest_ + size - k) % size];
    return sum;
}

FadingChannel::FadingChannel(FadingParameters parameters, std::uint64_t seed)
    : parameters_(parameters),
      engine_(seed ^ kFadingSeedMix),
      taps_(hilbertTaps()),
      history_(kFadingRing, 0.0f),
      analytic_(kFadingRing) {
    paths_.emplace_back(parameters.spreadHz, engine_);
    paths_.emplace_back(parameters.spreadHz, engine_);
    for (std::size_t p = 0; p < paths_.size(); ++p) gainFrom_[p] = gainTo_[p] = paths_[p].next();
}

std::complex<double> FadingChannel::gain(int path) {
    const std::int64_t output = count_ - kHilbertHalfLength;  // index of the sample leaving now
    const auto p = static_cast<std::size_t>(path);
    constexpr int step = FadingGain::kStepSamples;
    if (output % step == 0) {
        gainFrom_[p] = gainTo_[p];
        gainTo_[p] = paths_[p].next();
    }
    const double fraction = static_cast<double>(((output % step) + step) % step) / step;
    return gainFrom_[p] + (gainTo_[p] - gainFrom_[p]) * fraction;
}

float FadingChannel::process(float sample) {
    newest_ = (newest_ + 1) % kFadingRing;
    history_[newest_] = sample;
    const auto input = [&](std::size_t ago) { return history_[(newest_ + kFadingRing - ago) % kFadingRing]; };
    double quadrature = 0.0;
    for (long k = -kHilbertHalfLength; k <= kHilbertHalfLength; k += 2)
        quadrature += taps_[static_cast<std::size_t>(k + kHilbertHalfLength)] * input(static_cast<std::size_t>(kHilbertHalfLength + k));
    const std::size_t centre = (newest_ + kFadingRing - kHilbertHalfLength) % kFadingRing;
    analytic_[centre] = {input(kHilbertHalfLength), quadrature};
    const std::complex<double> direct = analytic_[centre];
    const std::complex<double> delayed = analytic_[(centre + kFadingRing - static_cast<std::size_t>(parameters_.delaySamples)) % kFadingRing];
    // Each path carries half the power.
    const std::complex<double> out = (gain(0) * direct + gain(1) * delayed) * std::sqrt(0.5);
    ++count_;
    return static_cast<float>(out.real());
}

std::vector<float> applyFading(std::span<const float> input, FadingProfile profile, std::uint64_t seed) {
    if (profile == FadingProfile::None) return {input.begin(), input.end()};
    FadingChannel channel(fadingParameters(profile), seed);
    std::vector<float> output;
    output.reserve(input.size());
    for (std::size_t i = 0; i < input.size() + kHilbertHalfLength; ++i) {
        const float y = channel.process(i < input.size() ? input[i] : 0.0f);
        if (i >= kHilbertHalfLength) output.push_back(y);
    }
    return output;
}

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
    const double ratio = driftRatio(driftPpm);
    std::vector<float> output(static_cast<std::size_t>(std::ceil(static_cast<double>(input.size()) * ratio)) + 16);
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
    requireSignal(power);
    std::vector<float> signal =
        shiftFrequency(applyFading(applyDrift(input, settings.driftPpm), settings.fading, settings.seed), settings.offsetHz);
    const double sigma = noiseSigma(power, settings.snrDb);
    GaussianNoise noise(settings.seed);
    for (float& s : signal) s = static_cast<float>(s + sigma * noise.next());
    return signal;
}


struct ChannelStream::Impl {
    double ratio = 1.0;
    SRC_STATE* resampler = nullptr;  // none without drift
    std::unique_ptr<FadingChannel> fading;  // none without fading
    std::int64_t fadingLagLeft = kHilbertHalfLength;  // its first outputs come before the signal
    std::vector<float> faded;
    bool shifting = false;           // a frequency offset
    std::vector<double> taps;
    double step = 0.0;
    // The input of the offset from kHilbertHalfLength samples before the next
    // output sample on; the first of them are the zeros before the signal.
    std::vector<float> shiftInput = std::vector<float>(kHilbertHalfLength, 0.0f);
    std::int64_t nextShifted = 0;    // index of the next output sample
    double sigma = 0.0;
    GaussianNoise noise;
    bool finished = false;
    std::vector<float> drifted;
    std::vector<float> shifted;
    std::vector<float> out;

    explicit Impl(std::uint64_t seed) : noise(seed) {}
    ~Impl() {
        if (resampler) src_delete(resampler);
    }

    // The drifted signal that input completes (all of it at the end).
    void drift(std::span<const float> input, bool end) {
        drifted.clear();
        if (!resampler) {
            drifted.assign(input.begin(), input.end());
            return;
        }
        static const float kNothing = 0.0f;
        float buffer[4096];
        std::size_t used = 0;
        for (;;) {
            SRC_DATA data{};
            data.data_in = input.empty() ? &kNothing : input.data() + used;
            data.input_frames = static_cast<long>(input.size() - used);
            data.data_out = buffer;
            data.output_frames = static_cast<long>(std::size(buffer));
            data.src_ratio = ratio;
            data.end_of_input = end ? 1 : 0;
            if (const int error = src_process(resampler, &data))
                throw std::runtime_error(std::string("resampler: ") + src_strerror(error));
            used += static_cast<std::size_t>(data.input_frames_used);
            drifted.insert(drifted.end(), buffer, buffer + data.output_frames_gen);
            const bool drained = end ? data.output_frames_gen == 0 : data.output_frames_gen < data.output_frames;
            if (used == input.size() && drained) return;
        }
    }

    // The offset as shiftFrequency makes it, sample for sample: each output
    // waits for the kHilbertHalfLength inputs after it.
    void shift(std::span<const float> input) {
        const std::size_t m = kHilbertHalfLength;
        shiftInput.insert(shiftInput.end(), input.begin(), input.end());
        shifted.clear();
        std::size_t centre = m;
        for (; centre + m < shiftInput.size(); ++centre) {
            double quadrature = 0.0;
            for (std::size_t k = 0; k <= 2 * m; k += 2)  // odd taps only; the even ones are zero
                quadrature += taps[k] * shiftInput[centre + m - k];
            const double angle = std::fmod(step * static_cast<double>(nextShifted++), 2 * std::numbers::pi);
            shifted.push_back(static_cast<float>(shiftInput[centre] * std::cos(angle) - quadrature * std::sin(angle)));
        }
        shiftInput.erase(shiftInput.begin(), shiftInput.begin() + static_cast<long>(centre - m));
    }

    // Fading, offset and noise.
    void emit(std::span<const float> signal, const Sink& sink, bool fade = true) {
        if (fading && fade) {
            faded.clear();
            for (float s : signal) {
                const float y = fading->process(s);
                if (fadingLagLeft > 0) {
                    --fadingLagLeft;
                    continue;
                }
                faded.push_back(y);
            }
            signal = faded;
        }
        if (shifting) {
            shift(signal);
            signal = shifted;
        }
        out.resize(signal.size());
        for (std::size_t i = 0; i < signal.size(); ++i) out[i] = static_cast<float>(signal[i] + sigma * noise.next());
        if (!out.empty()) sink(out);
    }
};

ChannelStream::ChannelStream(const ChannelSettings& settings, double signalPower)
    : impl_(std::make_unique<Impl>(settings.seed)) {
    requireSignal(signalPower);
    impl_->sigma = noiseSigma(signalPower, settings.snrDb);
    if (settings.driftPpm != 0.0) {
        impl_->ratio = driftRatio(settings.driftPpm);
        int error = 0;
        impl_->resampler = src_new(SRC_SINC_BEST_QUALITY, 1, &error);
        if (!impl_->resampler) throw std::runtime_error(std::string("resampler: ") + src_strerror(error));
    }
    if (settings.fading != FadingProfile::None)
        impl_->fading = std::make_unique<FadingChannel>(fadingParameters(settings.fading), settings.seed);
    if (settings.offsetHz != 0.0) {
        impl_->shifting = true;
        impl_->taps = hilbertTaps();
        impl_->step = 2 * std::numbers::pi * settings.offsetHz / kSampleRate;
    }
}

ChannelStream::~ChannelStream() = default;

void ChannelStream::process(std::span<const float> input, const Sink& sink) {
    if (impl_->finished) throw std::logic_error("ChannelStream: input after finish()");
    impl_->drift(input, false);
    impl_->emit(impl_->drifted, sink);
}

void ChannelStream::finish(const Sink& sink) {
    if (impl_->finished) return;
    impl_->finished = true;
    impl_->drift({}, true);
    impl_->emit(impl_->drifted, sink);
    // Fading holds back its last outputs too.
    if (impl_->fading) {
        const std::vector<float> silence(kHilbertHalfLength, 0.0f);
        impl_->emit(silence, sink);
    }
    // The offset holds back its last outputs: push them out with the silence after the signal.
    if (impl_->shifting) {
        const std::vector<float> silence(kHilbertHalfLength, 0.0f);
        impl_->emit(silence, sink, false);  // the silence after the faded signal
    }
}

}  // namespace verevav::tools
