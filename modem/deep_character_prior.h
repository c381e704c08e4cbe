#pragma once
// How likely each character is, as log-probabilities over the varicode's
// symbols: a primary alone (its character completed by the next primary) and
// a primary with each secondary. Built from the character counts of plain
// English prose (deep_character_counts.h), mixed with an even share for
// every character the code carries, and summed by primary: a character's
// family, such as 'e', 'E', '5' and ']', counts as one, so that capitals and
// digits, which prose has few of and callsigns many, cost no more than their
// lower-case letter. Pairs that carry no character are all but impossible.
// The mean over characters is subtracted, so that on typical text the prior
// adds nothing on average and a held tone costs what it did without it.

#include <array>

namespace verevav {

struct CharacterPrior {
    std::array<double, 29> alone{};
    std::array<std::array<double, 3>, 29> pair{};  // secondaries 29, 30, 31
};

// The prior from prose; with `flat` every entry 0 (every character alike).
CharacterPrior characterPrior(bool flat = false);

// The share of the even spread in the prior's mix.
inline constexpr double kPriorEvenShare = 0.1;
// The prior counts at three quarters of its weight against what the tones
// say: prose is not quite what operators type. Mixed English and callsign
// traffic near 10 % character errors read best between 0.75 and 1, and a
// lighter prior leaves text unlike prose less to lose.
inline constexpr double kPriorWeight = 0.75;

}  // namespace verevav
