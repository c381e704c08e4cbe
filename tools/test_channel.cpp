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
constexpr int kLag = AnalyticSignal::kLag;

// Hilbert transformer taps 2/(pi n) for odd n, Blackman-windowed; index 0 is n = -kLag.
const std::vector<double>& hilbertTaps() {
    static const std::vector<double> taps = [] {
        const int m = kLag;
        std::vector<double> t(2 * m + 1, 0.0);
        for (int n = -m; n <= m; ++n) {
            if (n % 2 == 0) continue;
            const double x = static_cast<double>(n + m) / (2 * m);
            const double window = 0.42 - 0.5 * std::cos(2 * std::numbers::pi * x) + 0.08 * std::cos(4 * std::numbers::pi * x);
            t[static_cast<std::size_t>(n + m)] = 2.0 / (std::numbers::pi * n) * window;
        }
        return t;
    }();
    return taps;
}

// A filter that lags by kLag (fading, frequency shift) over a piece of
// signal: its first kLag outputs, from before the signal, are dropped.
template <class Filter>
void throughLagging(Filter& filter, std::span<const float> input, std::int64_t& lagLeft, std::vector<float>& output) {
    output.clear();
    for (float sample : input) {
        const float y = filter.process(sample);
        if (lagLeft > 0) {
            --lagLeft;
            continue;
        }
        output.push_back(y);
    }
}

// The same over a whole signal, with the silence after it that pushes its
// last outputs out: the output is as long as the input.
template <class Filter>
std::vector<float> wholeThroughLagging(Filter& filter, std::span<const float> input) {
    std::vector<float> output;
    output.reserve(input.size());
    std::int64_t lagLeft = kLag;
    std::vector<float> piece;
    throughLagging(filter, input, lagLeft, output);
    throughLagging(filter, std::vector<float>(kLag, 0.0f), lagLeft, piece);
    output.insert(output.end(), piece.begin(), piece.end());
    return output;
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
constexpr std::size_t kDelayRing = 64;  // the longest path delay fits in it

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

std::complex<double> AnalyticSignal::push(float sample) {
    newest_ = (newest_ + 1) % kLength;
    inputs_[newest_] = inputs_[newest_ + kLength] = sample;
    const float* x = inputs_.data() + newest_ + 1;  // from the oldest input (x[0]) to the newest
    const std::vector<double>& taps = hilbertTaps();
    double quadrature = 0.0;
    for (std::size_t k = 0; k < kLength; k += 2)  // the odd taps; the even ones are zero
        quadrature += taps[k] * x[kLength - 1 - k];
    return {x[kLag], quadrature};
}

FadingChannel::FadingChannel(FadingParameters parameters, std::uint64_t seed)
    : parameters_(parameters), engine_(seed ^ kFadingSeedMix), recent_(kDelayRing) {
    if (parameters.delaySamples < 0 || static_cast<std::size_t>(parameters.delaySamples) >= kDelayRing)
        throw std::logic_error("FadingChannel: path delay out of range");
    paths_.emplace_back(parameters.spreadHz, engine_);
    paths_.emplace_back(parameters.spreadHz, engine_);
    for (std::size_t p = 0; p < paths_.size(); ++p) gainFrom_[p] = gainTo_[p] = paths_[p].next();
}

std::complex<double> FadingChannel::gain(int path) {
    const std::int64_t output = count_ - kLag;  // index of the sample leaving now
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
    newest_ = (newest_ + 1) % kDelayRing;
    recent_[newest_] = analytic_.push(sample);
    const std::complex<double> direct = recent_[newest_];
    const std::complex<double> delayed = recent_[(newest_ + kDelayRing - static_cast<std::size_t>(parameters_.delaySamples)) % kDelayRing];
    // Each path carries half the power.
    const std::complex<double> out = (gain(0) * direct + gain(1) * delayed) * std::sqrt(0.5);
    ++count_;
    return static_cast<float>(out.real());
}

std::vector<float> applyFading(std::span<const float> input, FadingProfile profile, std::uint64_t seed) {
    if (profile == FadingProfile::None) return {input.begin(), input.end()};
    FadingChannel channel(fadingParameters(profile), seed);
    return wholeThroughLagging(channel, input);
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
    FrequencyShifter shifter(offsetHz);
    return wholeThroughLagging(shifter, input);
}

FrequencyShifter::FrequencyShifter(double offsetHz) : step_(2 * std::numbers::pi * offsetHz / kSampleRate) {}

float FrequencyShifter::process(float sample) {
    // The output is the input of kLag samples ago, turned by the offset.
    const std::complex<double> z = analytic_.push(sample);
    const double angle = std::fmod(step_ * static_cast<double>(count_++ - kLag), 2 * std::numbers::pi);
    return static_cast<float>(z.real() * std::cos(angle) - z.imag() * std::sin(angle));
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
    std::int64_t fadingLagLeft = kLag;      // its first outputs come before the signal
    std::vector<float> faded;
    std::unique_ptr<FrequencyShifter> shifter;  // none without a frequency offset
    std::int64_t shiftLagLeft = kLag;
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

    // Fading, offset and noise.
    void emit(std::span<const float> signal, const Sink& sink, bool fade = true) {
        if (fading && fade) {
            throughLagging(*fading, signal, fadingLagLeft, faded);
            signal = faded;
        }
        if (shifter) {
            throughLagging(*shifter, signal, shiftLagLeft, shifted);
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
    if (settings.offsetHz != 0.0) impl_->shifter = std::make_unique<FrequencyShifter>(settings.offsetHz);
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
        const std::vector<float> silence(kLag, 0.0f);
        impl_->emit(silence, sink);
    }
    // The offset holds back its last outputs: push them out with the silence after the signal.
    if (impl_->shifter) {
        const std::vector<float> silence(kLag, 0.0f);
        impl_->emit(silence, sink, false);  // the silence after the faded signal
    }
}

}  // namespace verevav::tools
