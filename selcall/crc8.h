#pragma once
// CRC-8 of call headers: polynomial 0x07, start 0, no reflection, no final
// exclusive-or ("123456789" gives 0xf4). Shown and sent as two lower-case hex digits.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace verevav {

// The 256-entry table, built on first use.
const std::array<std::uint8_t, 256>& crc8Table();

// CRC-8 over the characters of text from position start to its end.
std::uint8_t crc8(std::string_view text, std::size_t start = 0);

// Two lower-case hexadecimal digits, as "%02x" writes them.
std::string crc8Hex(std::uint8_t crc);

// locatorPower followed by the two lower-case hex digits of its CRC-8.
std::string locatorWithCrc(const std::string& locatorPower);

}  // namespace verevav
