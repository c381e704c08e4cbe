#pragma once
// The deep receiver's sequence decision. A Viterbi decoder over the received
// tone and whether the last symbol was a secondary: after a primary symbol
// (0..28) any symbol 0..31 may follow, after a secondary (29..31) only a
// primary. A held tone (the sender idle) is allowed at a cost. Each symbol's
// tone is decided a fixed number of symbols after it was received, along the
// best path.

#include <array>
#include <cstdint>
#include <optional>

#include "modem/deep_tone_bank.h"

namespace verevav {

class ToneViterbi {
public:
    static constexpr int kStates = 2 * kToneCount;  // tone, then 0 = after a primary, 1 = after a secondary
    static constexpr int kHistory = 64;
    // Symbols between a symbol's reception and its decision.
    static constexpr int kDecisionDelay = 1;

    void reset();
    // One symbol: the log-likelihood of each tone being the one sent. Returns
    // the tone decided for the symbol kDecisionDelay steps back, once there is one.
    std::optional<int> step(const std::array<double, kToneCount>& toneMetric);

private:
    std::array<double, kStates> metric_{};
    std::array<std::array<std::uint8_t, kStates>, kHistory> from_{};
    std::int64_t steps_ = 0;
};

// Cost of a held tone, in log-likelihood.
inline constexpr double kHoldCost = 6.0;

// log I0(x), the soft metric of non-coherent detection.
double logBesselI0(double x);

}  // namespace verevav
