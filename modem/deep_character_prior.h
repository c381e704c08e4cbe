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
//
// What came just before changes the odds: after a blank a word begins, after
// 'q' comes 'u'. `after` adds to a character's log-probability what knowing
// the family of the character before it tells, from how often each family
// follows each other one in the same prose, by family again and drawn toward
// the odds without context where the prose has seen a family seldom. Its
// mean over prose is subtracted as well.

#include <array>
#include <cstdint>

namespace verevav {

struct CharacterPrior {
    // The family of the character before: 0..28, or kNoContext when none is known.
    static constexpr int kFamilies = 29;
    static constexpr std::uint8_t kNoContext = 29;
    std::array<double, kFamilies> alone{};
    std::array<std::array<double, 3>, kFamilies> pair{};  // secondaries 29, 30, 31
    // [family before][family]: 0 throughout the kNoContext row.
    std::array<std::array<double, kFamilies>, kFamilies + 1> after{};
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
// How far what follows a family leans toward the odds without context: each
// different family the prose has seen after it counts as this many characters
// after it that the prose gives no odds for. 16 kept mixed
// English's gain from context and lost text unlike prose nothing measurable;
// 1 trusted the prose so far that such text lost about 0.2 dB.
inline constexpr double kContextDoubt = 16.0;

}  // namespace verevav
