/*
 * Computes the low-pass taps, a tap table for each place in the period, and a mixer table once.
 * push then gathers 32 samples and adds the whole period into the eight pending partial outputs,
 * shifting out the one that is complete. gainAt evaluates the same taps' response at an offset
 * from the centre.
 */
#include "modem/deep_baseband.h"

#include <cmath>
#include <numbers>

namespace verevav {
namespace {

// 105 Hz lies below the 125 Hz Nyquist limit of the 250 Hz output.
constexpr double kCutoffHz = 105.0;

}  // namespace

DeepBaseband::DeepBaseband() {
    const double pi = std::numbers::pi;
    double sum = 0.0;
    for (int i = 0; i < kTaps; ++i) {
        // With 256 taps, n runs from −127.5 to 127.5, so it is never 0 and the n == 0 branch is
        // not taken.
        const double n = i - (kTaps - 1) / 2.0;
        // x = 2 × 105 / 8000 = 0.02625, the cutoff as a fraction of half the input rate.
        const double x = 2.0 * kCutoffHz / 8000.0;
        const double sinc = n == 0.0 ? x : std::sin(pi * x * n) / (pi * n);
        const double w = 0.42 - 0.5 * std::cos(2 * pi * i / (kTaps - 1)) + 0.08 * std::cos(4 * pi * i / (kTaps - 1));
        taps_[static_cast<std::size_t>(i)] = static_cast<float>(sinc * w);
        sum += sinc * w;
    }
    // Dividing by the sum makes the taps add up to 1, so gainAt(0) is 1 up to float rounding.
    for (float& t : taps_) t = static_cast<float>(t / sum);
    // For example, place 0 meets tap 224 for the next output out (j = 0) and tap 0 for the last (j
    // = 7). The newest period therefore meets the highest taps.
    for (int place = 0; place < kDeepDecimation; ++place)
        for (int j = 0; j < kPending; ++j)
            tapsByPlace_[static_cast<std::size_t>(place)][static_cast<std::size_t>(j)] =
                taps_[static_cast<std::size_t>(kDeepDecimation * (kPending - 1 - j) + place)];
    for (int n = 0; n < kMixerLength; ++n) {
        // 16384 samples hold exactly 3128 cycles, so the table wraps without a phase jump.
        const std::complex<float> m = std::polar(1.0f, static_cast<float>(-2 * pi * kDeepCentreBin * n / 16384.0));
        mixerRe_[static_cast<std::size_t>(n)] = m.real();
        mixerIm_[static_cast<std::size_t>(n)] = m.imag();
    }
}

std::optional<std::complex<float>> DeepBaseband::push(float sample) {
    input_[static_cast<std::size_t>(phase_)] = sample;
    if (++phase_ < kDeepDecimation) return std::nullopt;
    phase_ = 0;
    // The period's samples are added all at once, with the partial outputs
    // held in locals: the same additions in the same order as sample by
    // sample, but several outputs at a time.
    std::array<float, kPending> re = sumRe_;
    std::array<float, kPending> im = sumIm_;
    // start + place never runs past the table, because start is a multiple of 32 and 32 divides
    // 16384.
    const auto start = static_cast<std::size_t>(mixerIndex_);
    for (std::size_t place = 0; place < kDeepDecimation; ++place) {
        const float mixedRe = input_[place] * mixerRe_[start + place];
        const float mixedIm = input_[place] * mixerIm_[start + place];
        const auto& taps = tapsByPlace_[place];
        for (std::size_t j = 0; j < kPending; ++j) {
            re[j] += taps[j] * mixedRe;
            im[j] += taps[j] * mixedIm;
        }
    }
    // The mask acts as a modulo because 16384 is a power of two.
    mixerIndex_ = (mixerIndex_ + kDeepDecimation) & (kMixerLength - 1);
    // Pending output j + 1 becomes j, and the freed last slot starts at zero for a window that
    // begins with the next period.
    for (std::size_t j = 0; j + 1 < kPending; ++j) {
        sumRe_[j] = re[j + 1];
        sumIm_[j] = im[j + 1];
    }
    sumRe_[kPending - 1] = 0.0f;
    sumIm_[kPending - 1] = 0.0f;
    // re[0] has now met all 8 periods, that is 256 samples. The first 7 outputs after construction
    // sum fewer samples, since they start from zeros.
    return std::complex<float>(re[0], im[0]);
}

double DeepBaseband::gainAt(double hz) const {
    std::complex<double> sum;
    // Evaluated at the 8000 Hz input rate. Only the magnitude is returned, so the sign of the
    // offset makes no difference.
    for (int i = 0; i < kTaps; ++i) sum += static_cast<double>(taps_[static_cast<std::size_t>(i)]) * std::polar(1.0, -2 * std::numbers::pi * hz * i / 8000.0);
    return std::abs(sum);
}

}  // namespace verevav
