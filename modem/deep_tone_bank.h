#pragma once
// The deep receiver's matched filters: each of the 33 tones (moved by the
// offset estimate) correlated with the baseband over short sub-blocks, 32 to
// a symbol. Adding the 32 latest sub-blocks of a tone gives its correlation
// over one whole symbol ending at any sub-block boundary; its squared
// magnitude is the tone's energy for a symbol ending there.
//
// The tones are told apart only by their differences modulo 33, so an offset
// estimate a whole tone spacing out would cost nothing were it not for the
// tones at the ends of the band. The bank therefore also listens one tone
// below the lowest and one above the highest and folds them onto the tone
// 33 places away: of the two places of each end tone it takes the one that
// has clearly held more energy over the last few dozen symbols, which is
// where the signal is, and until one has, the stronger of the two now. A
// whole-tone error then only turns every tone number by one.

#include <array>
#include <complex>

#include "modem/modem_constants.h"

namespace verevav {

class DeepBaseband;

inline constexpr int kSubBlocksPerSymbol = 32;

using ToneEnergies = std::array<double, kToneCount>;

// How a tone's energy is gathered over a symbol, from the narrowest to the
// widest. A steady channel is best heard through the whole symbol's matched
// filter. Where fading spreads a tone over more than the symbol rate, the
// filters beside it gather what the centre one misses: half the symbol rate
// either side, then the symbol rate as well; and wider still, the energies
// of a symbol's quarters or eighths, each heard coherently, added without
// their phases.
enum class Gathering { Whole, HalfRateSides, RateSides, Quarters, Eighths };
inline constexpr int kGatherings = 5;

class ToneBank {
public:
    // symbolLength in baseband samples, a multiple of 32.
    void configure(const DeepBaseband& baseband, int symbolLength, int toneSpacing, double offsetHz);
    void setOffset(double offsetHz);
    double offsetHz() const { return offsetHz_; }
    // Moves every place's filter, with what it has integrated so far, by
    // whole tones: place p takes over place p + tones. Where the offset
    // estimate jumps by whole tones, the symbol being heard then goes on
    // adding up in the filter that now listens at its frequency.
    void turn(int tones);
    // One baseband sample; true when it completed a sub-block.
    bool push(std::complex<float> z);
    // Energies of the symbol that ends with the latest sub-block, each divided
    // by the low-pass gain at its tone so that noise weighs the same in all.
    void energies(ToneEnergies& out) const;
    // The same symbol gathered every way (see Gathering), in their order;
    // out[0] is what energies() gives.
    void gatheredEnergies(std::array<ToneEnergies, kGatherings>& out) const;
    // A tone's correlation over each eighth of the latest symbol, equalised.
    void eighths(int tone, std::array<std::complex<double>, 8>& out) const;
    int symbolLength() const { return subLength_ * kSubBlocksPerSymbol; }
    int toneSpacing() const { return toneSpacing_; }

    // Which place of each end tone has held more: true when the one outside the band.
    bool lowFromAbove() const { return heldAverage_[1] < heldAverage_[kBankTones - 1]; }
    bool highFromBelow() const { return heldAverage_[kBankTones - 2] < heldAverage_[0]; }

    // Tones -1 to 33 of the current spacing.
    static constexpr int kBankTones = kToneCount + 2;

private:
    // One spare place makes the count even, so that the loops over all
    // places run two at a time; it holds a phasor that stays at 1.
    static constexpr std::size_t kPlaces = kBankTones + 1;
    using Places = std::array<double, kPlaces>;
    void setSteps();
    double energy(std::size_t place) const;  // of the latest symbol, equalised
    // Where tone t is heard: place t + 1 but for the end tones, which may be
    // heard 33 places away.
    std::size_t placeOf(int tone) const;
    // Sub-block i of the latest symbol at a place, oldest first.
    std::complex<double> sub(int i, std::size_t place) const;

    int subLength_ = 0;
    int toneSpacing_ = 3;
    double offsetHz_ = 0.0;
    int fill_ = 0;
    int newestSub_ = 0;
    // Complex values kept as separate real and imaginary parts, so that the
    // loops over all places run several places at once.
    Places phasorRe_{}, phasorIm_{};
    Places stepRe_{}, stepIm_{};
    Places accumulatorRe_{}, accumulatorIm_{};
    std::array<Places, kSubBlocksPerSymbol> subRe_{}, subIm_{};
    Places symbolRe_{}, symbolIm_{};  // each place's sum over the latest 32 sub-blocks
    Places equalise_{};
    Places heldAverage_{};  // each place's energy over the last few dozen symbols
};

// Frequency of a tone relative to the baseband centre, without offset.
double toneOffsetFromCentre(int tone, int toneSpacing);

}  // namespace verevav
