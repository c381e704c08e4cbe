#pragma once
// The deep receiver's matched filters: each of the 33 tones (moved by the
// offset estimate) correlated with the baseband over short sub-blocks, 32 to
// a symbol. Adding the 32 latest sub-blocks of a tone gives its correlation
// over one whole symbol ending at any sub-block boundary; its squared
// magnitude is the tone's energy for a symbol ending there.

#include <array>
#include <complex>

#include "modem/modem_constants.h"

namespace verevav {

class DeepBaseband;

inline constexpr int kSubBlocksPerSymbol = 32;

using ToneEnergies = std::array<double, kToneCount>;

class ToneBank {
public:
    // symbolLength in baseband samples, a multiple of 32.
    void configure(const DeepBaseband& baseband, int symbolLength, int toneSpacing, double offsetHz);
    void setOffset(double offsetHz);
    // One baseband sample; true when it completed a sub-block.
    bool push(std::complex<float> z);
    // Energies of the symbol that ends with the latest sub-block, each divided
    // by the low-pass gain at its tone so that noise weighs the same in all.
    void energies(ToneEnergies& out) const;
    int symbolLength() const { return subLength_ * kSubBlocksPerSymbol; }
    int toneSpacing() const { return toneSpacing_; }

private:
    void setSteps();

    int subLength_ = 0;
    int toneSpacing_ = 3;
    double offsetHz_ = 0.0;
    int fill_ = 0;
    int newestSub_ = 0;
    std::array<std::complex<double>, kToneCount> phasor_{};
    std::array<std::complex<double>, kToneCount> step_{};
    std::array<std::complex<double>, kToneCount> accumulator_{};
    std::array<std::array<std::complex<double>, kToneCount>, kSubBlocksPerSymbol> subBlocks_{};
    std::array<double, kToneCount> equalise_{};
};

// Frequency of a tone relative to the baseband centre, without offset.
double toneOffsetFromCentre(int tone, int toneSpacing);

}  // namespace verevav
