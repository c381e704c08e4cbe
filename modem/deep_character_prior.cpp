#include "modem/deep_character_prior.h"

#include <cmath>

#include "modem/deep_character_counts.h"
#include "modem/varicode.h"

namespace verevav {
namespace {

// A pair that carries no character: never sent, so only an overwhelming
// signal may decide for it.
constexpr double kNoCharacter = -20.0;

// The family of a character the code carries, or -1.
int familyOf(unsigned char c) {
    const VaricodeEntry entry = encode(c);
    const auto back = entry.hasSecondary() ? decodePair(entry.primary, entry.secondary) : decodeAlone(entry.primary);
    return back == c ? entry.primary : -1;
}

}  // namespace

CharacterPrior characterPrior(bool flat) {
    CharacterPrior prior;
    if (flat) return prior;
    // Column 0 is the primary alone, 1..3 the pairs with secondaries 29..31.
    const auto character = [](int primary, int column) {
        return column == 0 ? decodeAlone(primary) : decodePair(primary, 28 + column);
    };
    double total = 0.0;
    int characters = 0;
    for (int primary = 0; primary < 29; ++primary)
        for (int column = 0; column < 4; ++column)
            if (const auto c = character(primary, column)) total += kCharacterCounts[*c], ++characters;
    const auto probability = [&](unsigned char c) {
        return (1.0 - kPriorEvenShare) * kCharacterCounts[c] / total + kPriorEvenShare / characters;
    };
    // By primary: which of a family was sent is left to the signal alone.
    std::array<double, 29> family{};
    for (int primary = 0; primary < 29; ++primary)
        for (int column = 0; column < 4; ++column)
            if (const auto c = character(primary, column)) family[static_cast<std::size_t>(primary)] += probability(*c);
    double mean = 0.0;  // the mean log-probability, over characters as prose has them
    for (double p : family) mean += p * std::log(p);
    for (int primary = 0; primary < 29; ++primary)
        for (int column = 0; column < 4; ++column) {
            const auto c = character(primary, column);
            const double logP = c ? kPriorWeight * (std::log(family[static_cast<std::size_t>(primary)]) - mean) : kNoCharacter;
            if (column == 0) prior.alone[static_cast<std::size_t>(primary)] = logP;
            else prior.pair[static_cast<std::size_t>(primary)][static_cast<std::size_t>(column - 1)] = logP;
        }

    // Each family after each other one. Where the prose has seen a family
    // seldom, or followed by many others, what follows it leans toward the
    // odds without context (after Witten and Bell: the more different
    // families have followed it, the likelier one not yet seen), and by
    // kContextDoubt more than they would have it.
    std::array<std::array<double, 29>, 29> follows{};
    for (const CharacterPairCount& p : kCharacterPairCounts) {
        const int a = familyOf(p.first), b = familyOf(p.second);
        if (a >= 0 && b >= 0) follows[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] += p.count;
    }
    double familyTotal = 0.0;
    for (double p : family) familyTotal += p;
    std::array<std::array<double, 29>, 29> logRatio{};
    double pairs = 0.0;
    for (std::size_t a = 0; a < 29; ++a) {
        double seen = 0.0;
        int kinds = 0;
        for (double n : follows[a]) seen += n, kinds += n > 0.0 ? 1 : 0;
        const double trust = seen > 0.0 ? seen / (seen + kContextDoubt * kinds) : 0.0;
        for (std::size_t b = 0; b < 29; ++b) {
            const double unconditional = family[b] / familyTotal;
            const double conditional = trust * (seen > 0.0 ? follows[a][b] / seen : 0.0) + (1.0 - trust) * unconditional;
            logRatio[a][b] = std::log(conditional / unconditional);
        }
        pairs += seen;
    }
    // The mean gain over prose's pairs (what context tells on average).
    double gain = 0.0;
    for (std::size_t a = 0; a < 29; ++a)
        for (std::size_t b = 0; b < 29; ++b) gain += follows[a][b] / pairs * logRatio[a][b];
    for (std::size_t a = 0; a < 29; ++a)
        for (std::size_t b = 0; b < 29; ++b) prior.after[a][b] = kPriorWeight * (logRatio[a][b] - gain);
    return prior;
}

}  // namespace verevav
