#include "modem/deep_baseband.h"

#include <cmath>
#include <numbers>

namespace verevav {
namespace {

constexpr double kCutoffHz = 105.0;

}  // namespace

DeepBaseband::DeepBaseband() {
    const double pi = std::numbers::pi;
    double sum = 0.0;
    for (int i = 0; i < kTaps; ++i) {
        const double n = i - (kTaps - 1) / 2.0;
        const double x = 2.0 * kCutoffHz / 8000.0;
        const double sinc = n == 0.0 ? x : std::sin(pi * x * n) / (pi * n);
        const double w = 0.42 - 0.5 * std::cos(2 * pi * i / (kTaps - 1)) + 0.08 * std::cos(4 * pi * i / (kTaps - 1));
        taps_[static_cast<std::size_t>(i)] = static_cast<float>(sinc * w);
        sum += sinc * w;
    }
    for (float& t : taps_) t = static_cast<float>(t / sum);
    for (int n = 0; n < 16384; ++n)
        mixer_[static_cast<std::size_t>(n)] = std::polar(1.0f, static_cast<float>(-2 * pi * kDeepCentreBin * n / 16384.0));
}

std::optional<std::complex<float>> DeepBaseband::push(float sample) {
    const std::complex<float> mixed = sample * mixer_[static_cast<std::size_t>(mixerIndex_)];
    mixerIndex_ = (mixerIndex_ + 1) & 16383;
    newest_ = (newest_ + 1) % kTaps;
    ring_[static_cast<std::size_t>(newest_)] = mixed;
    ring_[static_cast<std::size_t>(newest_ + kTaps)] = mixed;
    if (++phase_ < kDeepDecimation) return std::nullopt;
    phase_ = 0;
    // Oldest to newest: ring_[newest_ + 1 .. newest_ + kTaps].
    const std::complex<float>* window = &ring_[static_cast<std::size_t>(newest_ + 1)];
    float re = 0.0f, im = 0.0f;
    for (int i = 0; i < kTaps; ++i) {
        re += taps_[static_cast<std::size_t>(i)] * window[i].real();
        im += taps_[static_cast<std::size_t>(i)] * window[i].imag();
    }
    return std::complex<float>(re, im);
}

double DeepBaseband::gainAt(double hz) const {
    std::complex<double> sum;
    for (int i = 0; i < kTaps; ++i) sum += static_cast<double>(taps_[static_cast<std::size_t>(i)]) * std::polar(1.0, -2 * std::numbers::pi * hz * i / 8000.0);
    return std::abs(sum);
}

}  // namespace verevav
