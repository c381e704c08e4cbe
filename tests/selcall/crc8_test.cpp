/*
 * Checks the selcall CRC-8 helpers: the first table entries, the values for fixed strings, the
 * two-digit lower-case hex form, and a start position that skips leading characters.
 */
#include "selcall/crc8.h"

#include <gtest/gtest.h>

namespace verevav {
namespace {

TEST(Crc8, TableAndKnownValues) {
    const auto& table = crc8Table();
    const std::uint8_t first[] = {0x00, 0x07, 0x0E, 0x09, 0x1C, 0x1B};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(table[i], first[i]);
    EXPECT_EQ(crc8("123456789"), 0xF4);
    EXPECT_EQ(crc8Hex(crc8("nocall")), "a3");
    EXPECT_EQ(crc8(""), 0);
    EXPECT_EQ(crc8Hex(0x0a), "0a");  // always two lower-case digits
}

TEST(Crc8, StartPositionSkipsLeadingCharacters) {
    // A start at or past the end of the string hashes nothing and gives the same 0 as the empty
    // string.
    EXPECT_EQ(crc8("\nnocall", 1), crc8("nocall"));
    EXPECT_EQ(crc8("nocall", 6), 0);
    EXPECT_EQ(crc8("nocall", 60), 0);
}

}  // namespace
}  // namespace verevav
