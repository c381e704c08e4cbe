// The deep receiver's sequence decision on metrics made by hand: which tone
// sequences the varicode allows, and how the character prior weighs what
// operators type against what the signal says.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "modem/deep_character_prior.h"
#include "modem/deep_viterbi.h"
#include "modem/varicode.h"

namespace verevav {
namespace {

// Metrics made by hand: one strong tone per symbol, with a stronger decoy
// where the strong tone would need a step the varicode never makes.
TEST(DeepReceiver, ViterbiPrefersAnAllowedSequenceToAStrongerImpossibleTone) {
    const auto metrics = [](std::initializer_list<std::pair<int, double>> tones) {
        std::array<double, kToneCount> m{};
        for (auto [tone, value] : tones) m[static_cast<std::size_t>(tone)] = value;
        return m;
    };
    // Tones 0, then 31 (symbol 30, a secondary), then 4 (symbol 5): the decoy 28
    // would be symbol 29, a secondary straight after a secondary.
    const std::vector<std::array<double, kToneCount>> sequence = {
        metrics({{0, 10}}), metrics({{31, 10}}), metrics({{28, 6}, {4, 5}}), metrics({{10, 10}}), metrics({{20, 10}}),
        metrics({{20, 10}}) /* held */, metrics({{25, 10}})};
    // Without the character prior, so that only what may follow what counts.
    ToneViterbi viterbi;
    viterbi.usePrior(false);
    viterbi.reset();
    std::vector<int> decided;
    for (const auto& m : sequence)
        if (const auto tone = viterbi.step(m)) decided.push_back(*tone);
    EXPECT_EQ(decided, (std::vector<int>{0, 31, 4, 10, 20}));

    // Without the constraint the decoy would win: after a primary it is allowed.
    viterbi.reset();
    decided.clear();
    for (const auto& m : {metrics({{0, 10}}), metrics({{2, 10}}), metrics({{(2 + 30) % 33, 6}, {10, 5}}),
                          metrics({{20, 10}}), metrics({{25, 10}})})
        if (const auto tone = viterbi.step(m)) decided.push_back(*tone);
    EXPECT_EQ(decided, (std::vector<int>{0, 2, 32}));
}

TEST(DeepReceiver, CharacterPriorFavoursWhatOperatorsTypeButYieldsToTheSignal) {
    const CharacterPrior prose = characterPrior();
    const auto alone = [&](unsigned char c) { return prose.alone[encode(c).primary]; };
    const auto pair = [&](unsigned char c) { return prose.pair[encode(c).primary][encode(c).secondary - 29u]; };
    EXPECT_GT(alone(' '), alone('e'));
    EXPECT_GT(alone('e'), alone('q'));
    // A capital or digit costs what its lower-case letter does: callsigns lose nothing to prose.
    EXPECT_EQ(pair('Q'), alone('q'));
    EXPECT_EQ(pair('E'), alone('e'));
    EXPECT_EQ(pair('5'), alone('e'));
    EXPECT_GT(pair('Q'), prose.pair[15][2] + 10);  // primary 15 with 31 carries no character
    const CharacterPrior flat = characterPrior(true);
    for (int primary = 0; primary < 29; ++primary) {
        EXPECT_EQ(flat.alone[static_cast<std::size_t>(primary)], 0.0);
        for (double p : flat.pair[static_cast<std::size_t>(primary)]) EXPECT_EQ(p, 0.0);
    }

    // From tone 0 either 'e' (symbol 5, to tone 6) or 'q' (symbol 17, to tone
    // 18), each followed by two blanks (symbol 0), the tones of both heard
    // alike: the prior decides for 'e'. A 'q' the signal clearly carries stays
    // 'q'. What follows is heard alike on both ways, so only the first two
    // decisions are the prior's to make.
    const auto both = [](int e, int q, double eHeard, double qHeard) {
        std::array<double, kToneCount> m{};
        m[static_cast<std::size_t>(e)] = eHeard;
        m[static_cast<std::size_t>(q)] = qHeard;
        return m;
    };
    struct Case {
        double eHeard, qHeard;
        std::vector<int> tones;
    };
    for (const Case& c : {Case{8, 8, {0, 6}}, Case{8, 14, {0, 18}}}) {
        ToneViterbi viterbi;
        viterbi.reset();
        std::vector<int> decided;
        for (const auto& m : {both(0, 0, 10, 10), both(6, 18, c.eHeard, c.qHeard), both(7, 19, 8, 8), both(8, 20, 10, 10),
                              both(9, 21, 10, 10), both(10, 22, 10, 10)})
            if (const auto tone = viterbi.step(m)) decided.push_back(*tone);
        ASSERT_GE(decided.size(), 2u);
        decided.resize(2);
        EXPECT_EQ(decided, c.tones) << "e heard " << c.eHeard << ", q heard " << c.qHeard;
    }
}

// The character before changes the odds: an 'e' and a 'u' heard alike come
// out 'u' after a 'q' and 'e' after an 'h', though alone 'e' is the likelier.
TEST(DeepReceiver, CharacterPriorWeighsTheCharacterBefore) {
    const CharacterPrior prose = characterPrior();
    const auto family = [](unsigned char c) { return static_cast<std::size_t>(encode(c).primary); };
    EXPECT_GT(prose.alone[family('e')], prose.alone[family('u')]);
    EXPECT_GT(prose.after[family('q')][family('u')], prose.after[family('q')][family('e')]);
    EXPECT_GT(prose.after[family('h')][family('e')], prose.after[family('h')][family('u')]);
    // Capitals and digits take their family's context too: "QU" reads as "qu".
    EXPECT_EQ(family('Q'), family('q'));
    const CharacterPrior flat = characterPrior(true);
    for (std::size_t before = 0; before <= static_cast<std::size_t>(CharacterPrior::kNoContext); ++before) {
        for (std::size_t c = 0; c < CharacterPrior::kFamilies; ++c) {
            EXPECT_EQ(flat.after[before][c], 0.0);
            if (before == static_cast<std::size_t>(CharacterPrior::kNoContext)) {
                EXPECT_EQ(prose.after[before][c], 0.0);
            }
        }
    }

    struct Case {
        unsigned char before, expected;
    };
    for (const Case c : {Case{'q', 'u'}, Case{'h', 'e'}, Case{'Q', 'u'}}) {
        const auto primary = [](unsigned char ch) { return static_cast<int>(encode(ch).primary); };
        // Tone 0, the character before (alone, or a capital's pair) heard
        // clearly, then 'e' or 'u' and two blanks after either, heard alike.
        std::vector<int> clear = {0, nextTone(0, primary(c.before))};
        if (encode(c.before).hasSecondary()) clear.push_back(nextTone(clear.back(), encode(c.before).secondary));
        const int eTone = nextTone(clear.back(), primary('e')), uTone = nextTone(clear.back(), primary('u'));
        std::vector<std::array<double, kToneCount>> heard;
        for (int tone : clear) {
            std::array<double, kToneCount> m{};
            m[static_cast<std::size_t>(tone)] = 10;
            heard.push_back(m);
        }
        for (int blanks = 0; blanks < 3; ++blanks) {
            std::array<double, kToneCount> m{};
            m[static_cast<std::size_t>((eTone + blanks) % kToneCount)] = 8;
            m[static_cast<std::size_t>((uTone + blanks) % kToneCount)] = 8;
            heard.push_back(m);
        }
        ToneViterbi viterbi;
        std::vector<int> decided;
        for (const auto& m : heard)
            if (const auto tone = viterbi.step(m)) decided.push_back(*tone);
        ASSERT_GT(decided.size(), clear.size());
        EXPECT_EQ(decided[clear.size()], c.expected == 'u' ? uTone : eTone) << "after " << c.before;
    }
}

}  // namespace
}  // namespace verevav
