#pragma once
// Finding the sender's speed and tone spacing from the signal itself. Each of
// the six candidates (1, 0.5, 0.25 baud; spacing 3 or 4) runs its own tone
// bank over the same baseband, on the offset found for its spacing, and folds
// how well its symbol-long window fits a single tone over its symbol period,
// as the symbol clock does. Only the right candidate's window lies on whole
// symbols of tones it can tell apart: a window half a symbol long holds half
// the energy and straddles a boundary at phases where the right one does
// not, one twice as long always holds two tones, and a bank of the wrong
// spacing catches most tones only in part. So the right candidate's fold
// peaks highest above its own mean.
//
// Each window is also weighed by its log-likelihood against noise alone: one
// tone of the candidate's own signal-to-noise ratio (from how far its tones'
// energies spread about the noise) among 33 unknown ones. Per second of
// signal this is the most a window of the right length and spacing can
// collect; near the noise it tells the candidates apart several times sooner
// than the fits do.
//
// The leader is the candidate whose score less one standard error is
// highest. The search decides when each other candidate is ruled out by
// several standard errors, by any of five measures: its score (which tells
// the speeds apart); its mean fit at the fold's peak, which on a strong signal
// tells the spacings apart long before the scores can, since the fits of a
// wrong spacing, catching some tones whole and others not at all, scatter
// widely; its log-likelihood per second at its best phase; the same compared
// window by window with the leader's over the same stretches of signal, which
// scatters far less, since both hear the same noise on the same tones, and
// which also rules a candidate out once the ratio has summed to many nats
// (with the standard error's test at a lower bar); and,
// for the other spacing, how far each spacing's offset comb stands above its
// neighbours. The leader's fold must also be in tune: its spacing's offset
// found, or, sooner, the comb standing out by a little and standing where the
// fold was begun. And it must have folded a dozen symbols of its length
// (eight at 0.25 baud) since that offset last moved by a quarter of its bin or
// more, when its fold starts afresh. Up to then the leader is only a guess.

#include <array>
#include <complex>
#include <cstdint>

#include "modem/deep_baseband.h"
#include "modem/deep_offset.h"
#include "modem/deep_tone_bank.h"

namespace verevav {

struct SpeedChoice {
    float symbolLengthFactor = 2.0f;  // 1, 2, 4 = 1, 0.5, 0.25 baud
    int toneSpacing = 3;
    bool operator==(const SpeedChoice&) const = default;
};

class SpeedSearch {
public:
    static constexpr int kCandidates = 6;
    // The search gives up waiting for certainty after this long and takes the leader.
    static constexpr double kLongestSeconds = 240.0;

    // toneSpacing 3 or 4 searches only that spacing; anything else both.
    explicit SpeedSearch(int toneSpacing = 0);
    // One audio sample at 8000 Hz. Returns true once the search has decided
    // (and from then on); later samples change nothing.
    bool push(float sample);
    bool decided() const { return decidedAt_ >= 0; }
    // The decision, or before it the candidate in the lead.
    SpeedChoice choice() const;
    // Samples taken in when the search decided; -1 before.
    std::int64_t decidedAt() const { return decidedAt_; }
    std::int64_t samples() const { return samples_; }
    // Each candidate's score (fold peak over fold mean) and its standard error.
    double score(int candidate) const;
    double scoreError(int candidate) const;
    // Each candidate's mean fit at its fold's peak (its error is scoreError's).
    double peak(int candidate) const;
    // Each candidate's log-likelihood against noise at its best phase, per
    // 1-baud symbol's length of signal, and its standard error.
    double evidence(int candidate) const;
    double evidenceError(int candidate) const;
    // Whether the log-likelihoods, compared window by window over the same
    // stretches of signal, rule candidate `other` out against `best`.
    bool pairedRulesOut(int best, int other) const;
    static SpeedChoice candidate(int index);
    // The offset estimator of a spacing (3 or 4).
    const OffsetEstimator& offset(int toneSpacing) const { return offsets_[toneSpacing == 4 ? 1 : 0]; }

private:
    struct Candidate {
        ToneBank bank;
        std::int64_t subBlocks = 0;
        // Per phase of the fold, exponentially weighted: the fits, their
        // squares, the weights and the squared weights.
        std::array<double, kSubBlocksPerSymbol> sum{};
        std::array<double, kSubBlocksPerSymbol> sumSquares{};
        std::array<double, kSubBlocksPerSymbol> weight{};
        std::array<double, kSubBlocksPerSymbol> squaredWeight{};
        // Per phase: the spread of the energies about the noise, over the
        // tones the square of each one's energy over the noise less one,
        // less what noise alone gives (one a tone). A window's tone of
        // signal-to-noise ratio s adds s * s + 2 s; the log-likelihood
        // assumes the ratio this gives.
        std::array<double, kSubBlocksPerSymbol> spreadSum{};
        // Per phase: the log-likelihood of each window's energies, a tone of
        // the candidate's signal-to-noise ratio against noise alone, and its square.
        std::array<double, kSubBlocksPerSymbol> evidenceSum{};
        std::array<double, kSubBlocksPerSymbol> evidenceSquares{};
        double gamma = 0.0;       // the signal-to-noise ratio of a window's tone, as last judged
        double noise = 0.0;       // the mean energy of a tone without signal
        double noiseWeight = 0.0;
        bool active = true;
        double tunedHz = 0.0;  // the offset the fold was begun at
        // Sub-blocks since the search began, which every bank began with, so
        // that a phase names the same moments in banks of one length.
        std::int64_t clock = 0;
        bool completed = false;  // a sub-block with the latest baseband sample
        // The log-likelihoods of the latest four windows of each phase.
        std::array<double, 4 * kSubBlocksPerSymbol> recent{};
    };
    // Two candidates compared over the same stretches of signal: each window
    // of the longer (by its phase) against the shorter's windows that tile it.
    struct Pair {
        int shorter = 0, longer = 0;
        int ratio = 1;  // of their symbol lengths
        std::array<double, kSubBlocksPerSymbol> sum{};  // the shorter's log-likelihood less the longer's, per second
        std::array<double, kSubBlocksPerSymbol> sumSquares{};
        std::array<double, kSubBlocksPerSymbol> weight{};
        std::array<double, kSubBlocksPerSymbol> squaredWeight{};
    };
    static constexpr int kPairs = kCandidates * (kCandidates - 1) / 2;
    void comparePairs();
    // One baseband sample, kept out of push() so that the samples between
    // them cost little.
    void hear(std::complex<float> z);
    void judge();
    static void restart(Candidate& c, double hz);
    int leader() const;
    // The phase at which a candidate's per-phase sums are highest.
    static int bestPhase(const Candidate& c, const std::array<double, kSubBlocksPerSymbol>& sums);

    DeepBaseband baseband_;
    std::array<OffsetEstimator, 2> offsets_{};  // spacing 3, spacing 4
    std::array<Candidate, kCandidates> candidates_{};
    std::array<Pair, kPairs> pairs_{};
    std::int64_t samples_ = 0;
    std::int64_t decidedAt_ = -1;
    int decision_ = -1;
};

}  // namespace verevav
