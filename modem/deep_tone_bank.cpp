#include "modem/deep_tone_bank.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "modem/deep_baseband.h"

namespace verevav {
namespace {

// The end tones' places are compared over about this many symbols' energies.
constexpr double kHeldAveraging = 1.0 / (48.0 * kSubBlocksPerSymbol);
// How much more one place of an end tone must have held to be taken alone.
constexpr double kClearlyMore = 1.25;

}  // namespace

double toneOffsetFromCentre(int tone, int toneSpacing) {
    return (kBaseBin + tone * toneSpacing - kDeepCentreBin) * kBinWidthHz;
}

void ToneBank::configure(const DeepBaseband& baseband, int symbolLength, int toneSpacing, double offsetHz) {
    subLength_ = symbolLength / kSubBlocksPerSymbol;
    toneSpacing_ = toneSpacing;
    offsetHz_ = offsetHz;
    fill_ = 0;
    newestSub_ = 0;
    accumulatorRe_.fill(0.0);
    accumulatorIm_.fill(0.0);
    for (auto& s : subRe_) s.fill(0.0);
    for (auto& s : subIm_) s.fill(0.0);
    symbolRe_.fill(0.0);
    symbolIm_.fill(0.0);
    heldAverage_.fill(0.0);
    phasorRe_.fill(1.0);
    phasorIm_.fill(0.0);
    for (int k = 0; k < kBankTones; ++k) {
        const double g = baseband.gainAt(toneOffsetFromCentre(k - 1, toneSpacing));
        equalise_[static_cast<std::size_t>(k)] = 1.0 / (g * g);
    }
    setSteps();
}

void ToneBank::setOffset(double offsetHz) {
    offsetHz_ = offsetHz;
    setSteps();
}

void ToneBank::setSteps() {
    stepRe_.fill(1.0);
    stepIm_.fill(0.0);
    for (int k = 0; k < kBankTones; ++k) {
        const double hz = toneOffsetFromCentre(k - 1, toneSpacing_) + offsetHz_;
        const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi * hz / kDeepRate);
        stepRe_[static_cast<std::size_t>(k)] = step.real();
        stepIm_[static_cast<std::size_t>(k)] = step.imag();
    }
}

void ToneBank::turn(int tones) {
    const auto shift = [&](Places& values, double fill) {
        const Places old = values;
        for (int k = 0; k < kBankTones; ++k) {
            const int from = k + tones;
            values[static_cast<std::size_t>(k)] = from >= 0 && from < kBankTones ? old[static_cast<std::size_t>(from)] : fill;
        }
    };
    shift(phasorRe_, 1.0);
    shift(phasorIm_, 0.0);
    shift(accumulatorRe_, 0.0);
    shift(accumulatorIm_, 0.0);
    for (auto& s : subRe_) shift(s, 0.0);
    for (auto& s : subIm_) shift(s, 0.0);
    shift(symbolRe_, 0.0);
    shift(symbolIm_, 0.0);
    shift(heldAverage_, 0.0);
}

bool ToneBank::push(std::complex<float> z) {
    const double xRe = z.real(), xIm = z.imag();
    for (std::size_t k = 0; k < kPlaces; ++k) {
        const double pRe = phasorRe_[k], pIm = phasorIm_[k];
        accumulatorRe_[k] += xRe * pRe - xIm * pIm;
        accumulatorIm_[k] += xRe * pIm + xIm * pRe;
        phasorRe_[k] = pRe * stepRe_[k] - pIm * stepIm_[k];
        phasorIm_[k] = pRe * stepIm_[k] + pIm * stepRe_[k];
    }
    if (++fill_ < subLength_) return false;
    fill_ = 0;
    newestSub_ = (newestSub_ + 1) % kSubBlocksPerSymbol;
    subRe_[static_cast<std::size_t>(newestSub_)] = accumulatorRe_;
    subIm_[static_cast<std::size_t>(newestSub_)] = accumulatorIm_;
    accumulatorRe_.fill(0.0);
    accumulatorIm_.fill(0.0);
    for (std::size_t k = 0; k < kPlaces; ++k) {  // keeps rounding from growing
        const double magnitude = std::hypot(phasorRe_[k], phasorIm_[k]);
        phasorRe_[k] /= magnitude;
        phasorIm_[k] /= magnitude;
    }
    symbolRe_.fill(0.0);
    symbolIm_.fill(0.0);
    for (std::size_t sub = 0; sub < kSubBlocksPerSymbol; ++sub)
        for (std::size_t k = 0; k < kPlaces; ++k) {
            symbolRe_[k] += subRe_[sub][k];
            symbolIm_[k] += subIm_[sub][k];
        }
    for (std::size_t k = 0; k < kBankTones; ++k) heldAverage_[k] += (energy(k) - heldAverage_[k]) * kHeldAveraging;
    return true;
}

double ToneBank::energy(std::size_t place) const {
    return (symbolRe_[place] * symbolRe_[place] + symbolIm_[place] * symbolIm_[place]) * equalise_[place];
}

void ToneBank::energies(ToneEnergies& out) const {
    for (std::size_t k = 0; k < kToneCount; ++k) out[k] = energy(k + 1);
    // The end tones from wherever the signal has been: tone 0 from 33, tone 32
    // from -1. Until one place has clearly held more than the other (a text
    // may go on for minutes without an end tone) from whichever is stronger now.
    const auto endTone = [&](std::size_t inside, std::size_t outside) {
        const double here = energy(inside);
        const double there = energy(outside);
        if (heldAverage_[inside] > kClearlyMore * heldAverage_[outside]) return here;
        if (heldAverage_[outside] > kClearlyMore * heldAverage_[inside]) return there;
        return std::max(here, there);
    };
    out[0] = endTone(1, kBankTones - 1);
    out[kToneCount - 1] = endTone(kBankTones - 2, 0);
}

}  // namespace verevav
