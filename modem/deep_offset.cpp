#include "modem/deep_offset.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "modem/deep_baseband.h"
#include "modem/modem_constants.h"

namespace verevav {
namespace {

// Each revision weighs the newest spectrum by this much.
constexpr float kAveraging = 1.0f / 16;
constexpr float kLongAveraging = 1.0f / 256;
// The comb must collect more than the mean of all offsets by this many
// standard deviations of a comb of noise before it moves the estimate: 33
// bins, each averaged over about as many spectra as went into the average.
constexpr double kLeastContrastDeviations = 4.0;
// Combs a whole tone apart differ only by the tones at their ends, which a
// few spectra may not have shown yet: a preference for the smaller offset
// settles such ties the way most stations are tuned. It is strong at first
// and fades as the spectra add up to a view of every tone.
constexpr double kPreferencePerHz = 0.002;
constexpr double kEarlyPreferencePerHz = 0.2;
// Tones' worth of signal by which another comb must collect more than the
// one kept before the estimate jumps to it.
constexpr double kJumpTones = 1.5;
constexpr double kBinHz = kDeepRate / OffsetEstimator::kFftSize;
constexpr int kPerReceiverBin = static_cast<int>(kBinWidthHz / kBinHz);
static_assert(kPerReceiverBin * kBinHz == kBinWidthHz);

}  // namespace

void complexFft(std::complex<float>* data, int n, const std::complex<float>* twiddle) {
    for (int i = 1, j = 0; i < n; ++i) {
        int bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(data[i], data[j]);
    }
    for (int len = 2; len <= n; len <<= 1) {
        const int stride = n / len;
        for (int i = 0; i < n; i += len)
            for (int k = 0; k < len / 2; ++k) {
                // The product written out: the library's would check every result for NaN.
                const std::complex<float> a = data[i + k + len / 2], w = twiddle[k * stride];
                const std::complex<float> t(a.real() * w.real() - a.imag() * w.imag(),
                                            a.real() * w.imag() + a.imag() * w.real());
                data[i + k + len / 2] = data[i + k] - t;
                data[i + k] += t;
            }
    }
}

OffsetEstimator::OffsetEstimator() {
    for (int i = 0; i < kBlock; ++i)
        window_[static_cast<std::size_t>(i)] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * (i + 0.5) / kBlock));
    for (int k = 0; k < kFftSize / 2; ++k)
        twiddle_[static_cast<std::size_t>(k)] = std::polar(1.0f, static_cast<float>(-2 * std::numbers::pi * k / kFftSize));
}

bool OffsetEstimator::push(std::complex<float> z, int toneSpacing) {
    block_[static_cast<std::size_t>(fill_++)] = z;
    if (fill_ < kBlock) return false;
    fft_.fill({});
    for (int i = 0; i < kBlock; ++i) fft_[static_cast<std::size_t>(i)] = block_[static_cast<std::size_t>(i)] * window_[static_cast<std::size_t>(i)];
    // The blocks overlap by half: Hann-windowed spectra so far apart are
    // nearly independent, so the comb stands out of the noise twice as soon.
    std::copy(block_.begin() + kHop, block_.end(), block_.begin());
    fill_ = kBlock - kHop;
    complexFft(fft_.data(), kFftSize, twiddle_.data());
    // The first spectra count fully, so that the average starts quickly.
    ++blocks_;
    const float weight = std::max(kAveraging, 1.0f / static_cast<float>(blocks_));
    const float longWeight = std::max(kLongAveraging, 1.0f / static_cast<float>(blocks_));
    for (std::size_t k = 0; k < kFftSize; ++k) {
        const float power = std::norm(fft_[k]);
        average_[k] += (power - average_[k]) * weight;
        longAverage_[k] += (power - longAverage_[k]) * longWeight;
    }
    revise(toneSpacing);
    return true;
}

void OffsetEstimator::revise(int toneSpacing) {
    const int range = static_cast<int>(kRangeHz / kBinHz);
    // Tone n lies (n * spacing - 56) receiver FFT bins (0.488 Hz) from the
    // centre, which is 16 bins of this spectrum each.
    const auto comb = [&](const std::array<float, kFftSize>& spectrum, int offset) {
        double sum = 0.0;
        for (int n = 0; n < kToneCount; ++n) {
            const int bin = (n * toneSpacing - (kDeepCentreBin - kBaseBin)) * kPerReceiverBin + offset;
            sum += static_cast<double>(spectrum[static_cast<std::size_t>((bin + kFftSize) % kFftSize)]);
        }
        return sum;
    };
    // Which comb: from the long average.
    const double preference = kPreferencePerHz + kEarlyPreferencePerHz / blocks_;
    double best = -1.0, mean = 0.0;
    int bestOffset = 0;
    for (int offset = -range; offset <= range; ++offset) {
        const double s = comb(longAverage_, offset);
        mean += s;
        const double preferred = s * (1.0 - preference * std::fabs(offset * kBinHz));
        if (preferred > best) best = preferred, bestOffset = offset;
    }
    mean /= 2 * range + 1;
    contrast_ = mean > 0.0 ? comb(longAverage_, bestOffset) / mean : 0.0;
    const double averaged = std::min(static_cast<double>(blocks_), 2.0 / kLongAveraging - 1.0);
    if (contrast_ < 1.0 + kLeastContrastDeviations / std::sqrt(kToneCount * averaged)) return;

    // Where within half a tone of it: from the short average.
    const int half = toneSpacing * kPerReceiverBin / 2;
    std::array<double, 2 * 4 * kPerReceiverBin / 2 + 3> scores{};
    int fine = bestOffset;
    double top = -1.0;
    for (int d = -half - 1; d <= half + 1; ++d) {
        const double s = comb(average_, bestOffset + d);
        scores[static_cast<std::size_t>(d + half + 1)] = s;
        if (d >= -half && d <= half && s > top) top = s, fine = bestOffset + d;
    }
    const auto at = [&](int offset) { return scores[static_cast<std::size_t>(offset - bestOffset + half + 1)]; };
    const double a = at(fine - 1), b = at(fine), c = at(fine + 1);
    const double denominator = a - 2 * b + c;
    const double fraction = denominator < 0.0 ? std::clamp(0.5 * (a - c) / denominator, -0.5, 0.5) : 0.0;
    double estimate = (fine + fraction) * kBinHz;
    // Once found, the estimate moves continuously: combs a whole tone apart
    // are told apart only by the end tones, and every jump between them turns
    // the tone numbers in the middle of the text. The tone bank takes the end
    // tones from wherever the signal is, so one whole tone out costs nothing;
    // the estimate jumps only to a comb that has collected more than that
    // one tone's worth of signal above the comb it keeps.
    const double toneHz = toneSpacing * kBinWidthHz;
    if (found_) {
        const double kept = estimate + toneHz * std::round((offsetHz_ - estimate) / toneHz);
        const int keptBin = static_cast<int>(std::lround(kept / kBinHz));
        const double oneTone = (comb(longAverage_, bestOffset) - mean) / kToneCount;
        if (std::abs(keptBin) <= range + kPerReceiverBin * toneSpacing &&
            comb(longAverage_, bestOffset) - comb(longAverage_, keptBin) < kJumpTones * oneTone)
            estimate = kept;
    }
    found_ = true;
    while (std::fabs(estimate) > kRangeHz + toneHz) estimate -= std::copysign(toneHz, estimate);
    offsetHz_ = estimate;
}

}  // namespace verevav
