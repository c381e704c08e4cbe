#include "modem/varicode.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace verevav {
namespace {

// What arrives at the far end for a sent code: itself for every code the
// decode table holds, a space for every other, and the degree sign for 248.
int expectedArrival(int code) {
    if (code == 248) return 176;
    for (int p = 0; p <= 28; ++p) {
        if (decodeAlone(p) == code) return code;
        for (int s = 29; s <= 31; ++s)
            if (decodePair(p, s) == code) return code;
    }
    return ' ';
}

TEST(Varicode, EveryCodeSurvivesEncodeThenDecode) {
    int inTable = 0;
    for (int code = 0; code < 256; ++code) {
        const VaricodeEntry e = encode(static_cast<unsigned char>(code));
        ASSERT_LE(e.primary, 28) << code;
        const auto got = e.hasSecondary() ? decodePair(e.primary, e.secondary) : decodeAlone(e.primary);
        ASSERT_TRUE(got.has_value()) << code;
        EXPECT_EQ(*got, expectedArrival(code)) << "code " << code;
        if (expectedArrival(code) == code) ++inTable;
    }
    EXPECT_EQ(inTable, 29 + 29 + 28 + 17);  // alone, then 29, then 30, then 31
}

TEST(Varicode, ListedExceptions) {
    // Space, tab and carriage return all go out as the single symbol 0.
    for (unsigned char c : std::initializer_list<unsigned char>{' ', '\t', '\r'}) {
        EXPECT_EQ(encode(c).primary, 0);
        EXPECT_FALSE(encode(c).hasSecondary());
    }
    EXPECT_EQ(encode('\b').primary, 27);
    EXPECT_EQ(encode('\b').secondary, 31);
    EXPECT_EQ(encode('\n').primary, 28);
    EXPECT_FALSE(encode('\n').hasSecondary());
    EXPECT_EQ(encode('A').primary, 1);
    EXPECT_EQ(encode('A').secondary, 29);
    // Pairs that carry nothing.
    EXPECT_FALSE(decodePair(28, 30));
    for (int p = 0; p <= 28; ++p) EXPECT_FALSE(decodePair(p, 32)) << p;
    EXPECT_FALSE(decodePair(15, 31));
    EXPECT_FALSE(decodeAlone(29));
}

TEST(Varicode, ReceivableFilter) {
    struct Case { int code; bool passes; };
    const Case cases[] = {{0, false}, {7, false}, {8, true}, {9, false}, {10, true}, {11, false}, {13, false},
                          {30, false}, {31, true}, {32, true}, {127, true}, {128, false}, {163, true},
                          {176, true}, {177, true}, {215, true}, {247, true}, {248, false}, {255, false}};
    for (const auto& c : cases) EXPECT_EQ(isReceivable(c.code), c.passes) << c.code;
}

TEST(Varicode, IfkRuleWrapsAroundTheTones) {
    EXPECT_EQ(nextTone(10, 1), 12);
    EXPECT_EQ(nextTone(12, 29), 9);
    EXPECT_EQ(nextTone(32, 0), 0);
    EXPECT_EQ(nextTone(5, 32), 5);  // symbol 32 returns to the same tone: unusable
}

}  // namespace
}  // namespace verevav
