#include "modem/deep_tone_bank.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "modem/deep_baseband.h"

namespace verevav {
namespace {

// The end tones' places are compared over about this many symbols' energies.
constexpr double kEdgeAveraging = 1.0 / (48.0 * kSubBlocksPerSymbol);
// How much more one place of an end tone must have held to be taken alone.
constexpr double kClearlyMore = 1.25;
constexpr std::size_t kEdgePlaces[] = {0, 1, ToneBank::kBankTones - 2, ToneBank::kBankTones - 1};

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
    accumulator_.fill({});
    for (auto& s : subBlocks_) s.fill({});
    edgeAverage_.fill(0.0);
    for (int k = 0; k < kBankTones; ++k) {
        phasor_[static_cast<std::size_t>(k)] = 1.0;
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
    for (int k = 0; k < kBankTones; ++k) {
        const double hz = toneOffsetFromCentre(k - 1, toneSpacing_) + offsetHz_;
        step_[static_cast<std::size_t>(k)] = std::polar(1.0, -2 * std::numbers::pi * hz / kDeepRate);
    }
}

bool ToneBank::push(std::complex<float> z) {
    const std::complex<double> x(z.real(), z.imag());
    for (std::size_t k = 0; k < kBankTones; ++k) {
        accumulator_[k] += x * phasor_[k];
        phasor_[k] *= step_[k];
    }
    if (++fill_ < subLength_) return false;
    fill_ = 0;
    newestSub_ = (newestSub_ + 1) % kSubBlocksPerSymbol;
    subBlocks_[static_cast<std::size_t>(newestSub_)] = accumulator_;
    accumulator_.fill({});
    for (auto& p : phasor_) p /= std::abs(p);  // keeps rounding from growing
    for (std::size_t place : kEdgePlaces)
        edgeAverage_[place] += (std::norm(symbolSum(place)) * equalise_[place] - edgeAverage_[place]) * kEdgeAveraging;
    return true;
}

std::complex<double> ToneBank::symbolSum(std::size_t place) const {
    std::complex<double> sum;
    for (const auto& sub : subBlocks_) sum += sub[place];
    return sum;
}

void ToneBank::energies(ToneEnergies& out) const {
    for (std::size_t k = 0; k < kToneCount; ++k) out[k] = std::norm(symbolSum(k + 1)) * equalise_[k + 1];
    // The end tones from wherever the signal has been: tone 0 from 33, tone 32
    // from -1. Until one place has clearly held more than the other (a text
    // may go on for minutes without an end tone) from whichever is stronger now.
    const auto endTone = [&](std::size_t inside, std::size_t outside) {
        const double here = std::norm(symbolSum(inside)) * equalise_[inside];
        const double there = std::norm(symbolSum(outside)) * equalise_[outside];
        if (edgeAverage_[inside] > kClearlyMore * edgeAverage_[outside]) return here;
        if (edgeAverage_[outside] > kClearlyMore * edgeAverage_[inside]) return there;
        return std::max(here, there);
    };
    out[0] = endTone(1, kBankTones - 1);
    out[kToneCount - 1] = endTone(kBankTones - 2, 0);
}

}  // namespace verevav
