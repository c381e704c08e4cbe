#include "modem/deep_offset.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "modem/deep_baseband.h"
#include "modem/modem_constants.h"

namespace verevav {
namespace {

// Each revision (one every two symbols) weighs the newest spectrum by this much.
constexpr float kAveraging = 1.0f / 32;
constexpr float kLongAveraging = 1.0f / 256;
// The comb must stand above the comb half a tone away by this many standard
// deviations of the difference of two combs of noise before it moves the
// estimate: 33 bins each, each averaged over about as many spectra as went
// into the average. Noise alone reaches about 4 within ten minutes.
constexpr double kLeastContrastDeviations = 3.0;
// Combs a whole tone apart differ only by the tones at their ends, which a
// few spectra may not have shown yet: a preference for the smaller offset
// settles such ties the way most stations are tuned. It is strong at first
// and fades as the spectra add up to a view of every tone.
constexpr double kPreferencePerHz = 0.002;
constexpr double kEarlyPreferencePerHz = 0.2;
// Standard deviations of the difference of two combs of noise by which the
// short average must favour another place before the estimate first leaves
// the one it started from.
constexpr double kMoveDeviations = 2.0;
// Tones' worth of signal by which another comb must collect more than the
// one kept before the estimate jumps to it.
constexpr double kJumpTones = 1.5;
constexpr int kMostScores = 4 * (OffsetEstimator::kLargestFft / 512) + 3;  // +-half of spacing 4, and one either side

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

OffsetEstimator::OffsetEstimator(int block) { setBlock(block); }

int OffsetEstimator::blockForSymbol(int symbolLength) {
    int block = kShortestBlock;
    while (block < kLongestBlock && block * 2 <= 4 * symbolLength) block *= 2;
    return block;
}

void OffsetEstimator::setBlock(int block) {
    block_ = std::clamp(block, kShortestBlock, kLongestBlock);
    fill_ = 0;
    blocks_ = 0;
    average_.fill(0.0f);
    longAverage_.fill(0.0f);
    for (int i = 0; i < block_; ++i)
        window_[static_cast<std::size_t>(i)] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * (i + 0.5) / block_));
    for (int k = 0; k < fftSize() / 2; ++k)
        twiddle_[static_cast<std::size_t>(k)] = std::polar(1.0f, static_cast<float>(-2 * std::numbers::pi * k / fftSize()));
}

bool OffsetEstimator::push(std::complex<float> z, int toneSpacing) {
    samples_[static_cast<std::size_t>(fill_++)] = z;
    if (fill_ < block_) return false;
    const auto n = static_cast<std::size_t>(fftSize());
    std::fill(fft_.begin(), fft_.begin() + static_cast<std::ptrdiff_t>(n), std::complex<float>{});
    for (std::size_t i = 0; i < static_cast<std::size_t>(block_); ++i) fft_[i] = samples_[i] * window_[i];
    // The blocks overlap by half: Hann-windowed spectra so far apart are
    // nearly independent, so the comb stands out of the noise twice as soon.
    const int hop = block_ / 2;
    std::copy(samples_.begin() + hop, samples_.begin() + block_, samples_.begin());
    fill_ = block_ - hop;
    complexFft(fft_.data(), fftSize(), twiddle_.data());
    // The first spectra count fully, so that the average starts quickly.
    ++blocks_;
    const float weight = std::max(kAveraging, 1.0f / static_cast<float>(blocks_));
    const float longWeight = std::max(kLongAveraging, 1.0f / static_cast<float>(blocks_));
    for (std::size_t k = 0; k < n; ++k) {
        const float power = std::norm(fft_[k]);
        average_[k] += (power - average_[k]) * weight;
        longAverage_[k] += (power - longAverage_[k]) * longWeight;
    }
    revise(toneSpacing);
    return true;
}

void OffsetEstimator::revise(int toneSpacing) {
    const int size = fftSize();
    const double binHz = kDeepRate / size;
    const int perReceiverBin = static_cast<int>(std::lround(size * kBinWidthHz / kDeepRate));  // 4 to 16
    const int range = static_cast<int>(kRangeHz / binHz);
    // Tone n lies (n * spacing - 56) receiver FFT bins (0.488 Hz) from the
    // centre, which is 4 to 16 bins of this spectrum each.
    const auto comb = [&](const std::array<float, kLargestFft>& spectrum, int offset) {
        double sum = 0.0;
        for (int n = 0; n < kToneCount; ++n) {
            const int bin = (n * toneSpacing - (kDeepCentreBin - kBaseBin)) * perReceiverBin + offset;
            sum += static_cast<double>(spectrum[static_cast<std::size_t>((bin + size) % size)]);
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
        const double preferred = s * (1.0 - preference * std::fabs(offset * binHz));
        if (preferred > best) best = preferred, bestOffset = offset;
    }
    mean /= 2 * range + 1;
    const int half = toneSpacing * perReceiverBin / 2;
    const double trough = 0.5 * (comb(longAverage_, bestOffset - half) + comb(longAverage_, bestOffset + half));
    contrast_ = mean > 0.0 ? (comb(longAverage_, bestOffset) - trough) / mean : 0.0;
    strongestHz_ = bestOffset * binHz;
    const double averaged = std::min(static_cast<double>(blocks_), 2.0 / kLongAveraging - 1.0);
    contrastDeviation_ = std::sqrt(2.0 / (kToneCount * averaged));
    if (contrast_ < kLeastContrastDeviations * contrastDeviation_) return;

    // Where within half a tone of it: from the short average.
    std::array<double, kMostScores> scores{};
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
    double estimate = (fine + fraction) * binHz;
    // Once found, the estimate moves continuously: combs a whole tone apart
    // are told apart only by the end tones, and every jump between them turns
    // the tone numbers in the middle of the text. The tone bank takes the end
    // tones from wherever the signal is, so one whole tone out costs nothing;
    // the estimate jumps only to a comb that has collected more than that
    // one tone's worth of signal above the comb it keeps.
    const double toneHz = toneSpacing * kBinWidthHz;
    if (!found_ && hinted_) estimate += toneHz * std::round((hint_ - estimate) / toneHz);
    if (found_) {
        const double kept = estimate + toneHz * std::round((offsetHz_ - estimate) / toneHz);
        const int keptBin = static_cast<int>(std::lround(kept / binHz));
        const double oneTone = (comb(longAverage_, bestOffset) - mean) / kToneCount;
        if (std::abs(keptBin) <= range + perReceiverBin * toneSpacing &&
            comb(longAverage_, bestOffset) - comb(longAverage_, keptBin) < kJumpTones * oneTone)
            estimate = kept;
    }
    found_ = true;
    // The estimate leaves the place it started from only for one where the
    // short average has clearly collected more: a station tuned right on
    // would otherwise be pushed off by noise as soon as its comb is found,
    // and a slow symbol loses much of its energy to that. Once it has moved,
    // it follows the short average freely.
    if (!moved_) {
        const double shortAveraged = std::min(static_cast<double>(blocks_), 2.0 / kAveraging - 1.0);
        const double between = 0.5 * (comb(average_, fine - half) + comb(average_, fine + half));  // mostly noise
        const double noise = between * std::sqrt(2.0 / (kToneCount * shortAveraged));
        if (top - comb(average_, static_cast<int>(std::lround(offsetHz_ / binHz))) < kMoveDeviations * noise) return;
        moved_ = true;
    }
    while (std::fabs(estimate) > kRangeHz + toneHz) estimate -= std::copysign(toneHz, estimate);
    offsetHz_ = estimate;
}

}  // namespace verevav
