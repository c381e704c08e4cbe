#include "modem/deep_character_prior.h"

#include <cmath>

#include "modem/deep_character_counts.h"
#include "modem/varicode.h"

namespace verevav {
namespace {

// A pair that carries no character: never sent, so only an overwhelming
// signal may decide for it.
constexpr double kNoCharacter = -20.0;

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
    return prior;
}

}  // namespace verevav
