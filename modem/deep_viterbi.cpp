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

ToneViterbi::ToneViterbi() : prior_(characterPrior()) { reset(); }

void ToneViterbi::reset() {
    metric_.fill(0.0);
    context_.fill(CharacterPrior::kNoContext);
    steps_ = 0;
}

void ToneViterbi::usePrior(bool on) {
    if (on == usesPrior_) return;
    usesPrior_ = on;
    prior_ = characterPrior(!on);
}

std::optional<int> ToneViterbi::step(const std::array<double, kToneCount>& toneMetric) {
    auto& from = from_[static_cast<std::size_t>(steps_ % kHistory)];
    if (std::all_of(toneMetric.begin(), toneMetric.end(), [](double m) { return m == 0.0; })) {
        // Nothing heard at all (digital silence): nothing more was sent, so
        // every survivor stays as it is, and the symbols still undecided come
        // out as the best path heard so far has them. Stepping on as if some
        // symbol followed would let the odds of characters never sent decide
        // how the last one heard ends.
        for (std::size_t s = 0; s < kStates; ++s) from[s] = static_cast<std::uint16_t>(s);
    } else {
        advance(toneMetric, from);
    }
    ++steps_;
    if (steps_ <= kDecisionDelay) return std::nullopt;
    auto state = static_cast<std::size_t>(std::max_element(metric_.begin(), metric_.end()) - metric_.begin());
    for (int back = 0; back < kDecisionDelay; ++back)
        state = from_[static_cast<std::size_t>((steps_ - 1 - back) % kHistory)][state];
    return static_cast<int>(state) / kProgress;
}

void ToneViterbi::advance(const std::array<double, kToneCount>& toneMetric, std::array<std::uint16_t, kStates>& from) {
    constexpr auto at = [](int tone, int progress) { return static_cast<std::size_t>(tone * kProgress + progress); };
    constexpr auto stepFrom = [](int tone, int symbol) { return (tone - symbol - 1 + 2 * kToneCount) % kToneCount; };
    // The best way to leave each tone by a primary symbol: from an open
    // primary, which that completes as a character alone, or from a
    // completed pair. Each survivor's prior term takes as context the family
    // of the last character that survivor completed, carried along with it.
    std::array<double, kToneCount> leave{};
    std::array<std::uint16_t, kToneCount> leaveFrom{};
    std::array<std::uint8_t, kToneCount> leaveContext{};
    for (int tone = 0; tone < kToneCount; ++tone) {
        double best = metric_[at(tone, kComplete)];
        int bestFrom = kComplete;
        std::uint8_t context = context_[at(tone, kComplete)];
        for (int open = 0; open < kComplete; ++open) {
            const std::size_t s = at(tone, open);
            const auto family = static_cast<std::size_t>(open);
            const double m = metric_[s] + prior_.alone[family] + prior_.after[context_[s]][family];
            if (m > best) best = m, bestFrom = open, context = static_cast<std::uint8_t>(open);
        }
        leave[static_cast<std::size_t>(tone)] = best;
        leaveFrom[static_cast<std::size_t>(tone)] = static_cast<std::uint16_t>(at(tone, bestFrom));
        leaveContext[static_cast<std::size_t>(tone)] = context;
    }

    std::array<double, kStates> next{};
    std::array<std::uint8_t, kStates> nextContext{};
    for (int tone = 0; tone < kToneCount; ++tone) {
        const double heard = toneMetric[static_cast<std::size_t>(tone)];
        // Into a primary: left from the tone below by that step, or held.
        for (int symbol = 0; symbol < kComplete; ++symbol) {
            const std::size_t here = at(tone, symbol);
            const int previous = stepFrom(tone, symbol);
            double best = leave[static_cast<std::size_t>(previous)];
            std::uint16_t bestFrom = leaveFrom[static_cast<std::size_t>(previous)];
            std::uint8_t context = leaveContext[static_cast<std::size_t>(previous)];
            if (const double hold = metric_[here] - kHoldCost; hold > best)
                best = hold, bestFrom = static_cast<std::uint16_t>(here), context = context_[here];
            next[here] = best + heard;
            from[here] = bestFrom;
            nextContext[here] = context;
        }
        // Into a secondary, which completes the open primary as a pair; or held.
        const std::size_t here = at(tone, kComplete);
        double best = metric_[here] - kHoldCost;
        std::uint16_t bestFrom = static_cast<std::uint16_t>(here);
        std::uint8_t context = context_[here];
        for (int symbol = 29; symbol <= 31; ++symbol) {
            const int previous = stepFrom(tone, symbol);
            for (int open = 0; open < kComplete; ++open) {
                const std::size_t s = at(previous, open);
                const auto family = static_cast<std::size_t>(open);
                const double m = metric_[s] + prior_.pair[family][static_cast<std::size_t>(symbol - 29)] +
                                 prior_.after[context_[s]][family];
                if (m > best) best = m, bestFrom = static_cast<std::uint16_t>(s), context = static_cast<std::uint8_t>(open);
            }
        }
        next[here] = best + heard;
        from[here] = bestFrom;
        nextContext[here] = context;
    }
    context_ = nextContext;
    const double top = *std::max_element(next.begin(), next.end());
    for (std::size_t s = 0; s < kStates; ++s) metric_[s] = next[s] - top;
}

}  // namespace verevav
