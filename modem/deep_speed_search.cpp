#include "modem/deep_speed_search.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "modem/deep_clock.h"
#include "modem/deep_receiver.h"
#include "modem/modem_constants.h"

namespace verevav {
namespace {

// Standard errors by which the leader must stand above every other candidate.
constexpr double kDecisiveErrors = 3.0;
// Nats of log-likelihood ratio, summed over the windows compared, by which a
// candidate may be ruled out with the standard error's test at kSomeErrors.
constexpr double kEnoughRatio = 20.0;
constexpr double kSomeErrors = 2.0;
// Symbols of its own length the leader must have seen at its peak's phase:
// a dozen, but at 0.25 baud, where they come slowly, eight.
std::int64_t leastSymbols(float symbolLengthFactor) { return symbolLengthFactor > 3.0f ? 8 : 12; }
// The folds forget over about this many symbols, so that what was folded
// before the offset was known (out of tune) fades.
constexpr double kForgetting = 1.0 - 1.0 / 64;
// A move of the offset estimate by more than this share of a candidate's bin
// restarts its fold.
constexpr double kRetuneBins = 0.25;
// Noise deviations by which a spacing's offset comb must stand above the comb
// half a tone from it for its place to confirm a fold begun there.
constexpr double kTunedContrast = 2.0;
constexpr double kFactors[] = {1.0, 2.0, 4.0};
// The noise level is averaged over about this many sub-blocks.
constexpr double kNoiseForgetting = 1.0 - 1.0 / 2048;

// log of the mean over the tones of I0(sqrt(scale * energy)), without a
// logarithm a tone: I0(y) is a polynomial in y below 3.75 and e^y / sqrt(y)
// times a polynomial in 3.75 / y above (Abramowitz and Stegun 9.8.1, 9.8.2),
// and each tone's share is taken relative to the largest.
double logMeanBesselI0(const ToneEnergies& energies, double scale) {
    const auto small = [](double y) {
        const double t = (y / 3.75) * (y / 3.75);
        return 1.0 + t * (3.5156229 + t * (3.0899424 + t * (1.2067492 + t * (0.2659732 + t * (0.0360768 + t * 0.0045813)))));
    };
    const auto large = [](double y) {  // I0(y) sqrt(y) / e^y
        const double t = 3.75 / y;
        return 0.39894228 + t * (0.01328592 + t * (0.00225319 + t * (-0.00157565 + t * (0.00916281 +
               t * (-0.02057706 + t * (0.02635537 + t * (-0.01647633 + t * 0.00392377)))))));
    };
    const double top = std::sqrt(scale * *std::max_element(energies.begin(), energies.end()));
    if (top < 3.75) {
        double total = 0.0;
        for (double e : energies) total += small(std::sqrt(scale * e));
        return std::log(total / kToneCount);
    }
    // Relative to e^top / sqrt(top).
    const double belowTop = std::exp(-top) * std::sqrt(top);
    double total = 0.0;
    for (double e : energies) {
        const double y = std::sqrt(scale * e);
        total += y < 3.75 ? small(y) * belowTop : std::exp(y - top) * std::sqrt(top / y) * large(y);
    }
    return top - 0.5 * std::log(top) + std::log(total / kToneCount);
}

}  // namespace

SpeedChoice SpeedSearch::candidate(int index) {
    return {static_cast<float>(kFactors[index % 3]), index < 3 ? 3 : 4};
}

SpeedSearch::SpeedSearch(int toneSpacing) {
    for (int i = 0; i < kCandidates; ++i) {
        Candidate& c = candidates_[static_cast<std::size_t>(i)];
        const SpeedChoice choice = candidate(i);
        c.bank.configure(baseband_, deepSymbolLength(choice.symbolLengthFactor), choice.toneSpacing, 0.0);
        c.active = toneSpacing != 3 && toneSpacing != 4 ? true : choice.toneSpacing == toneSpacing;
    }
    std::size_t n = 0;
    for (int i = 0; i < kCandidates; ++i)
        for (int j = i + 1; j < kCandidates; ++j) {
            Pair& pair = pairs_[n++];
            const bool iShorter = candidate(i).symbolLengthFactor <= candidate(j).symbolLengthFactor;
            pair.shorter = iShorter ? i : j;
            pair.longer = iShorter ? j : i;
            pair.ratio = static_cast<int>(candidate(pair.longer).symbolLengthFactor / candidate(pair.shorter).symbolLengthFactor);
        }
}

double SpeedSearch::score(int index) const {
    const Candidate& c = candidates_[static_cast<std::size_t>(index)];
    if (!c.active || c.subBlocks < kSubBlocksPerSymbol) return 0.0;
    double peak = 0.0, total = 0.0;
    for (std::size_t p = 0; p < kSubBlocksPerSymbol; ++p) {
        const double mean = c.sum[p] / c.weight[p];
        peak = std::max(peak, mean);
        total += mean;
    }
    return peak - total / kSubBlocksPerSymbol;
}

double SpeedSearch::peak(int index) const {
    const Candidate& c = candidates_[static_cast<std::size_t>(index)];
    if (!c.active || c.subBlocks < kSubBlocksPerSymbol) return 0.0;
    double best = 0.0;
    for (std::size_t p = 0; p < kSubBlocksPerSymbol; ++p) best = std::max(best, c.sum[p] / c.weight[p]);
    return best;
}

double SpeedSearch::scoreError(int index) const {
    const Candidate& c = candidates_[static_cast<std::size_t>(index)];
    if (!c.active || c.subBlocks < 2 * kSubBlocksPerSymbol) return 1e9;
    double peak = -1.0, error = 1e9;
    for (std::size_t p = 0; p < kSubBlocksPerSymbol; ++p) {
        const double mean = c.sum[p] / c.weight[p];
        if (mean <= peak) continue;
        peak = mean;
        // The weighted mean's variance: the fits' variance times the sum of
        // the squared weights over the squared sum of the weights.
        const double variance = std::max(c.sumSquares[p] / c.weight[p] - mean * mean, 0.0);
        const double share = c.squaredWeight[p] / (c.weight[p] * c.weight[p]);
        error = std::sqrt(variance * share / std::max(1.0 - share, 1e-9));
    }
    return error;
}

int SpeedSearch::bestPhase(const Candidate& c, const std::array<double, kSubBlocksPerSymbol>& sums) {
    std::size_t best = 0;
    for (std::size_t p = 1; p < kSubBlocksPerSymbol; ++p)
        if (sums[p] / c.weight[p] > sums[best] / c.weight[best]) best = p;
    return static_cast<int>(best);
}

double SpeedSearch::evidence(int index) const {
    const Candidate& c = candidates_[static_cast<std::size_t>(index)];
    if (!c.active || c.subBlocks < kSubBlocksPerSymbol) return 0.0;
    const auto p = static_cast<std::size_t>(bestPhase(c, c.evidenceSum));
    return c.evidenceSum[p] / c.weight[p] / candidate(index).symbolLengthFactor;
}

double SpeedSearch::evidenceError(int index) const {
    const Candidate& c = candidates_[static_cast<std::size_t>(index)];
    if (!c.active || c.subBlocks < 2 * kSubBlocksPerSymbol) return 1e9;
    const auto p = static_cast<std::size_t>(bestPhase(c, c.evidenceSum));
    const double mean = c.evidenceSum[p] / c.weight[p];
    const double variance = std::max(c.evidenceSquares[p] / c.weight[p] - mean * mean, 0.0);
    const double share = c.squaredWeight[p] / (c.weight[p] * c.weight[p]);
    return std::sqrt(variance * share / std::max(1.0 - share, 1e-9)) / candidate(index).symbolLengthFactor;
}

bool SpeedSearch::pairedRulesOut(int best, int other) const {
    for (const Pair& pair : pairs_) {
        if (!((pair.shorter == best && pair.longer == other) || (pair.shorter == other && pair.longer == best))) continue;
        const Candidate& ruled = candidates_[static_cast<std::size_t>(other)];
        if (ruled.subBlocks < kSubBlocksPerSymbol) return false;
        // Compared at the phase where the candidate ruled out does best, the
        // leader at whatever phase meets it: at its own best it does better still.
        const int phase = bestPhase(ruled, ruled.evidenceSum);
        const auto q = static_cast<std::size_t>(other == pair.longer ? phase : phase / pair.ratio);
        if (pair.weight[q] <= 1.0) return false;
        const double mean = pair.sum[q] / pair.weight[q];
        const double variance = std::max(pair.sumSquares[q] / pair.weight[q] - mean * mean, 0.0);
        const double share = pair.squaredWeight[q] / (pair.weight[q] * pair.weight[q]);
        const double error = std::sqrt(variance * share / std::max(1.0 - share, 1e-9));
        const double lead = other == pair.longer ? mean : -mean;
        if (lead > kDecisiveErrors * error) return true;
        // Evidence piled up: the log-likelihood ratio summed over the windows
        // compared, with the standard error's test at a lower bar in case the
        // model of a tone among noise fits the signal only roughly.
        const double ratio = lead * pair.weight[q] * candidate(pair.longer).symbolLengthFactor;
        return ratio > kEnoughRatio && lead > kSomeErrors * error;
    }
    return false;
}

void SpeedSearch::comparePairs() {
    for (Pair& pair : pairs_) {
        const Candidate& s = candidates_[static_cast<std::size_t>(pair.shorter)];
        const Candidate& l = candidates_[static_cast<std::size_t>(pair.longer)];
        if (!s.active || !l.active || !l.completed || s.clock != pair.ratio * l.clock) continue;
        // Both folds begun afresh since, and the shorter's windows all heard since it was.
        if (l.subBlocks < 1 || s.subBlocks < kSubBlocksPerSymbol * (pair.ratio - 1) + 1) continue;
        double shorter = 0.0;
        for (int m = 0; m < pair.ratio; ++m)
            shorter += s.recent[static_cast<std::size_t>((s.clock - 1 - m * kSubBlocksPerSymbol) % (4 * kSubBlocksPerSymbol))];
        const double longer = l.recent[static_cast<std::size_t>((l.clock - 1) % (4 * kSubBlocksPerSymbol))];
        const double d = (shorter - longer) / candidate(pair.longer).symbolLengthFactor;
        const auto q = static_cast<std::size_t>((l.clock - 1) % kSubBlocksPerSymbol);
        pair.sum[q] = pair.sum[q] * kForgetting + d;
        pair.sumSquares[q] = pair.sumSquares[q] * kForgetting + d * d;
        pair.weight[q] = pair.weight[q] * kForgetting + 1.0;
        pair.squaredWeight[q] = pair.squaredWeight[q] * kForgetting * kForgetting + 1.0;
    }
}

int SpeedSearch::leader() const {
    // Ranked by what each candidate surely scores, a standard error below its
    // score: a wrong spacing catches some tones whole and others not at all,
    // and its fits scatter so widely that its score alone may stray high.
    int best = -1;
    double bestBound = 0.0;
    for (int i = 0; i < kCandidates; ++i) {
        if (!candidates_[static_cast<std::size_t>(i)].active) continue;
        const double bound = score(i) - scoreError(i);
        if (best < 0 || bound > bestBound) best = i, bestBound = bound;
    }
    return best;
}

SpeedChoice SpeedSearch::choice() const { return candidate(decided() ? decision_ : leader()); }

void SpeedSearch::restart(Candidate& c, double hz) {
    c.subBlocks = 0;
    c.sum.fill(0.0);
    c.sumSquares.fill(0.0);
    c.weight.fill(0.0);
    c.squaredWeight.fill(0.0);
    c.spreadSum.fill(0.0);
    c.evidenceSum.fill(0.0);
    c.evidenceSquares.fill(0.0);
    c.tunedHz = hz;
}

void SpeedSearch::judge() {
    for (Candidate& c : candidates_) {
        if (c.subBlocks < kSubBlocksPerSymbol) continue;
        const auto p = static_cast<std::size_t>(bestPhase(c, c.spreadSum));
        const double q = c.spreadSum[p] / c.weight[p];
        c.gamma = q > 0.0 ? std::sqrt(1.0 + q) - 1.0 : 0.0;
    }
    const int best = leader();
    const Candidate& b = candidates_[static_cast<std::size_t>(best)];
    const SpeedChoice leading = candidate(best);
    // Before its spacing's offset is known the leader may lead only by being
    // out of tune the least. Its fold may count once the offset is found, or
    // sooner where the comb, standing out less, stands where the fold was
    // begun (give or take whole tones).
    const OffsetEstimator& tuning = offsets_[static_cast<std::size_t>(leading.toneSpacing - 3)];
    const double toneHz = leading.toneSpacing * kBinWidthHz;
    const double away = tuning.strongestHz() - b.tunedHz;
    const bool inTune = tuning.found() ||
                        (tuning.contrast() > kTunedContrast * tuning.contrastDeviation() &&
                         std::fabs(away - toneHz * std::round(away / toneHz)) < kRetuneBins * kDeepRate / b.bank.symbolLength());
    bool sure = b.subBlocks >= leastSymbols(leading.symbolLengthFactor) * kSubBlocksPerSymbol && inTune;
    // The offset estimators' combs tell the spacings apart: the comb of the
    // right spacing stands above its neighbours, the other's hardly.
    const OffsetEstimator& own = offsets_[static_cast<std::size_t>(leading.toneSpacing - 3)];
    const OffsetEstimator& other = offsets_[static_cast<std::size_t>(4 - leading.toneSpacing)];
    const bool spacingSure = own.contrast() - other.contrast() >
                             kDecisiveErrors * std::hypot(own.contrastDeviation(), other.contrastDeviation());
    for (int i = 0; i < kCandidates && sure; ++i) {
        const Candidate& c = candidates_[static_cast<std::size_t>(i)];
        if (i == best || !c.active) continue;
        // Either measure rules a candidate out. The score tells the speeds
        // apart; the peak tells the spacings apart when the signal is strong,
        // where a bank of the wrong spacing catches some tones whole and
        // misses the others, so that its fits, and its score, scatter widely
        // while its mean fit at the peak stays far below the right one's.
        if (spacingSure && candidate(i).toneSpacing != leading.toneSpacing) continue;
        const double e = std::hypot(scoreError(best), scoreError(i));
        sure = score(best) - score(i) > kDecisiveErrors * e || peak(best) - peak(i) > kDecisiveErrors * e ||
               evidence(best) - evidence(i) > kDecisiveErrors * std::hypot(evidenceError(best), evidenceError(i)) ||
               pairedRulesOut(best, i);
    }
    if (sure || static_cast<double>(samples_) >= kLongestSeconds * 8000.0) {
        decision_ = best;
        decidedAt_ = samples_;
    }
}

bool SpeedSearch::push(float sample) {
    if (decided()) return true;
    ++samples_;
    if (!std::isfinite(sample) || std::fabs(sample) > 1.0e6f) sample = 0.0f;
    const auto z = baseband_.push(sample);
    if (z) hear(*z);
    return decided();
}

void SpeedSearch::hear(std::complex<float> z) {
    for (int s = 0; s < 2; ++s) {
        OffsetEstimator& estimator = offsets_[static_cast<std::size_t>(s)];
        if (!estimator.push(z, 3 + s)) continue;
        const double hz = estimator.offsetHz();
        for (Candidate& c : candidates_) {
            if (c.bank.toneSpacing() != 3 + s) continue;
            c.bank.setOffset(hz);
            // Fits folded a good part of a bin out of tune would weigh on the
            // fold for dozens of symbols, minutes at 0.25 baud: start afresh.
            if (std::fabs(hz - c.tunedHz) > kRetuneBins * kDeepRate / c.bank.symbolLength()) {
                restart(c, hz);
                const int index = static_cast<int>(&c - candidates_.data());
                for (Pair& pair : pairs_)
                    if (pair.shorter == index || pair.longer == index) {
                        pair.sum.fill(0.0);
                        pair.sumSquares.fill(0.0);
                        pair.weight.fill(0.0);
                        pair.squaredWeight.fill(0.0);
                    }
            }
        }
    }
    bool any = false;
    for (Candidate& c : candidates_) {
        c.completed = c.active && c.bank.push(z);
        if (!c.completed) continue;
        any = true;
        ToneEnergies energies;
        c.bank.energies(energies);
        const double fit = singleToneFit(energies);
        // The noise from the median tone, which the signal's few tones, and
        // what leaks from them into their neighbours, hardly move; a tone's
        // energy in noise alone is exponential, with median ln 2 of its mean.
        ToneEnergies sorted = energies;
        std::nth_element(sorted.begin(), sorted.begin() + kToneCount / 2, sorted.end());
        c.noiseWeight = c.noiseWeight * kNoiseForgetting + 1.0;
        c.noise += (sorted[kToneCount / 2] / std::numbers::ln2 - c.noise) / c.noiseWeight;
        // Each tone's energy over the noise, less one, squared: noise alone
        // adds one a tone, a tone of signal s times the noise s * s + 2 s.
        double spread = -static_cast<double>(kToneCount);
        if (c.noise > 0.0) {
            const double perNoise = 1.0 / c.noise;
            for (double e : energies) spread += (e * perNoise - 1.0) * (e * perNoise - 1.0);
        }
        const auto phase = static_cast<std::size_t>(c.clock % kSubBlocksPerSymbol);
        ++c.subBlocks;
        ++c.clock;
        c.spreadSum[phase] = c.spreadSum[phase] * kForgetting + spread;
        const double evidence = c.noise > 0.0 && c.gamma > 0.0 ? logMeanBesselI0(energies, 4.0 * c.gamma / c.noise) - c.gamma : 0.0;
        c.recent[static_cast<std::size_t>((c.clock - 1) % (4 * kSubBlocksPerSymbol))] = evidence;
        c.evidenceSum[phase] = c.evidenceSum[phase] * kForgetting + evidence;
        c.evidenceSquares[phase] = c.evidenceSquares[phase] * kForgetting + evidence * evidence;
        c.sum[phase] = c.sum[phase] * kForgetting + fit;
        c.sumSquares[phase] = c.sumSquares[phase] * kForgetting + fit * fit;
        c.weight[phase] = c.weight[phase] * kForgetting + 1.0;
        c.squaredWeight[phase] = c.squaredWeight[phase] * kForgetting * kForgetting + 1.0;
    }
    if (any) comparePairs();
    if (samples_ % 8000 == 0) judge();
}

}  // namespace verevav
