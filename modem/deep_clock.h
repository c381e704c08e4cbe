#pragma once
// The deep receiver's symbol clock. A window one symbol long fits a single
// tone best when it lies exactly on a symbol, so how strongly the strongest
// tone stands out of the others, folded over the symbol period and averaged
// over many symbols, peaks at the symbol boundary. The clock decides a symbol
// once per period, at the sub-block boundary nearest that peak; as the peak
// moves (a sender's clock off by some ppm, the longer first symbol of each
// character) the decisions follow it.

#include <array>
#include <cstdint>

#include "modem/deep_tone_bank.h"

namespace verevav {

class SymbolClock {
public:
    void reset();
    // The fit of the symbol that ends with this sub-block. Returns true when
    // a symbol is to be decided on it.
    bool push(double fit);
    // Where in the period (0..32 sub-blocks) the boundary lies.
    double boundary() const;
    // The sub-block, counted from the reset, on which the next symbol will be decided.
    std::int64_t nextDecision() const { return nextDecision_; }
    void decideNextAt(std::int64_t subBlock) { nextDecision_ = subBlock; }

private:
    std::array<double, kSubBlocksPerSymbol> fold_{};
    std::int64_t count_ = 0;
    std::int64_t nextDecision_ = kSubBlocksPerSymbol;
};

// How well the energies fit a single tone: the strongest over the mean of all.
double singleToneFit(const ToneEnergies& energies);

}  // namespace verevav
