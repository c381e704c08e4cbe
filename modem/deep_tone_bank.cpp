#include "modem/deep_tone_bank.h"

#include <cmath>
#include <numbers>

#include "modem/deep_baseband.h"

namespace verevav {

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
    for (int k = 0; k < kToneCount; ++k) {
        phasor_[static_cast<std::size_t>(k)] = 1.0;
        const double g = baseband.gainAt(toneOffsetFromCentre(k, toneSpacing));
        equalise_[static_cast<std::size_t>(k)] = 1.0 / (g * g);
    }
    setSteps();
}

void ToneBank::setOffset(double offsetHz) {
    offsetHz_ = offsetHz;
    setSteps();
}

void ToneBank::setSteps() {
    for (int k = 0; k < kToneCount; ++k) {
        const double hz = toneOffsetFromCentre(k, toneSpacing_) + offsetHz_;
        step_[static_cast<std::size_t>(k)] = std::polar(1.0, -2 * std::numbers::pi * hz / kDeepRate);
    }
}

bool ToneBank::push(std::complex<float> z) {
    const std::complex<double> x(z.real(), z.imag());
    for (std::size_t k = 0; k < kToneCount; ++k) {
        accumulator_[k] += x * phasor_[k];
        phasor_[k] *= step_[k];
    }
    if (++fill_ < subLength_) return false;
    fill_ = 0;
    newestSub_ = (newestSub_ + 1) % kSubBlocksPerSymbol;
    subBlocks_[static_cast<std::size_t>(newestSub_)] = accumulator_;
    accumulator_.fill({});
    for (auto& p : phasor_) p /= std::abs(p);  // keeps rounding from growing
    return true;
}

void ToneBank::energies(ToneEnergies& out) const {
    for (std::size_t k = 0; k < kToneCount; ++k) {
        std::complex<double> sum;
        for (const auto& sub : subBlocks_) sum += sub[k];
        out[k] = std::norm(sum) * equalise_[k];
    }
}

}  // namespace verevav
