#pragma once
// The deep receiver's sequence decision. A Viterbi decoder over the received
// tone and how far the character being sent has come: after a primary symbol
// (0..28) its character is still open, since a secondary (29..31) may follow
// and make it a pair; after a secondary it is complete and only a primary
// may follow. A held tone (the sender idle) is allowed at a cost. Each
// symbol's tone is decided a fixed number of symbols after it was received,
// along the best path.
//
// With the character prior on, every completed character adds how likely
// operators are to type it (deep_character_prior), so that between two tone
// sequences the signal can hardly tell apart, the one that spells likely text
// wins. Which character came before counts too: each state carries the
// family of the last character its survivor completed, and the next
// character's odds are taken after it. Off, every character is equally likely.

#include <array>
#include <cstdint>
#include <optional>

#include "modem/deep_character_prior.h"
#include "modem/deep_tone_bank.h"

namespace verevav {

class ToneViterbi {
public:
    // The open primary 0..28, or kComplete after a secondary.
    static constexpr int kComplete = 29;
    static constexpr int kProgress = 30;
    static constexpr int kStates = kToneCount * kProgress;
    // Symbols between a symbol's reception and its decision.
    static constexpr int kDecisionDelay = 2;
    static constexpr int kHistory = 8;
    static_assert(kHistory > kDecisionDelay);

    ToneViterbi();
    void reset();
    void usePrior(bool on);
    bool usesPrior() const { return usesPrior_; }
    // One symbol: the log-likelihood of each tone being the one sent. Returns
    // the tone decided for the symbol kDecisionDelay steps back, once there is one.
    std::optional<int> step(const std::array<double, kToneCount>& toneMetric);

private:
    // One step of the trellis, writing where each state came from.
    void advance(const std::array<double, kToneCount>& toneMetric, std::array<std::uint16_t, kStates>& from);

    CharacterPrior prior_;
    bool usesPrior_ = true;
    std::array<double, kStates> metric_{};
    // The family of the last character each state's survivor completed.
    std::array<std::uint8_t, kStates> context_{};
    std::array<std::array<std::uint16_t, kStates>, kHistory> from_{};
    std::int64_t steps_ = 0;
};

// Cost of a held tone, in log-likelihood.
inline constexpr double kHoldCost = 6.0;

// log I0(x), the soft metric of non-coherent detection.
double logBesselI0(double x);

}  // namespace verevav
