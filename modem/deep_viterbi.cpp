#include "modem/deep_viterbi.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace verevav {

double logBesselI0(double x) {
    x = std::fabs(x);
    if (x < 3.75) {
        // Abramowitz and Stegun 9.8.1.
        const double t = (x / 3.75) * (x / 3.75);
        return std::log(1.0 + t * (3.5156229 + t * (3.0899424 + t * (1.2067492 + t * (0.2659732 + t * (0.0360768 + t * 0.0045813))))));
    }
    // 9.8.2, as a logarithm so that it never overflows.
    const double t = 3.75 / x;
    const double poly = 0.39894228 + t * (0.01328592 + t * (0.00225319 + t * (-0.00157565 + t * (0.00916281 +
                        t * (-0.02057706 + t * (0.02635537 + t * (-0.01647633 + t * 0.00392377)))))));
    return x - 0.5 * std::log(x) + std::log(poly);
}

void ToneViterbi::reset() {
    metric_.fill(0.0);
    steps_ = 0;
}

std::optional<int> ToneViterbi::step(const std::array<double, kToneCount>& toneMetric) {
    std::array<double, kStates> next{};
    auto& from = from_[static_cast<std::size_t>(steps_ % kHistory)];
    for (int tone = 0; tone < kToneCount; ++tone) {
        // Into (tone, after a primary): a primary symbol 0..28 from either state, or a hold.
        double best = -1e300;
        int bestFrom = 0;
        for (int symbol = 0; symbol <= 28; ++symbol) {
            const int previous = (tone - symbol - 1 + 2 * kToneCount) % kToneCount;
            for (int secondary = 0; secondary < 2; ++secondary) {
                const double m = metric_[static_cast<std::size_t>(previous + secondary * kToneCount)];
                if (m > best) best = m, bestFrom = previous + secondary * kToneCount;
            }
        }
        const double hold = metric_[static_cast<std::size_t>(tone)] - kHoldCost;
        if (hold > best) best = hold, bestFrom = tone;
        next[static_cast<std::size_t>(tone)] = best + toneMetric[static_cast<std::size_t>(tone)];
        from[static_cast<std::size_t>(tone)] = static_cast<std::uint8_t>(bestFrom);

        // Into (tone, after a secondary): a secondary symbol 29..31 after a primary, or a hold.
        best = -1e300;
        bestFrom = 0;
        for (int symbol = 29; symbol <= 31; ++symbol) {
            const int previous = (tone - symbol - 1 + 2 * kToneCount) % kToneCount;
            const double m = metric_[static_cast<std::size_t>(previous)];
            if (m > best) best = m, bestFrom = previous;
        }
        const double holdSecondary = metric_[static_cast<std::size_t>(tone + kToneCount)] - kHoldCost;
        if (holdSecondary > best) best = holdSecondary, bestFrom = tone + kToneCount;
        next[static_cast<std::size_t>(tone + kToneCount)] = best + toneMetric[static_cast<std::size_t>(tone)];
        from[static_cast<std::size_t>(tone + kToneCount)] = static_cast<std::uint8_t>(bestFrom);
    }
    const double top = *std::max_element(next.begin(), next.end());
    for (std::size_t s = 0; s < kStates; ++s) metric_[s] = next[s] - top;
    ++steps_;
    if (steps_ <= kDecisionDelay) return std::nullopt;
    int state = static_cast<int>(std::max_element(metric_.begin(), metric_.end()) - metric_.begin());
    for (int back = 0; back < kDecisionDelay; ++back)
        state = from_[static_cast<std::size_t>((steps_ - 1 - back) % kHistory)][static_cast<std::size_t>(state)];
    return state % kToneCount;
}

}  // namespace verevav
