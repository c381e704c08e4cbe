/*
 * Computes an 8-bit CRC, most significant bit first, through a 256-entry table that is built once.
 * crc8 folds each byte into the running value with one table lookup, and crc8Hex and
 * locatorWithCrc turn the result into two lower-case hex digits.
 */
#include "selcall/crc8.h"

#include <cstdio>

namespace verevav {

const std::array<std::uint8_t, 256>& crc8Table() {
    // A function-local static is initialised exactly once, even with concurrent first calls.
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        for (int i = 0; i < 256; ++i) {
            unsigned value = static_cast<unsigned>(i);
            for (int bit = 0; bit < 8; ++bit) {
                const bool out = (value & 0x80u) != 0;
                // Masking keeps the value to 8 bits; for i = 1, seven shifts reach 0x80, and the
                // eighth pushes a bit out, giving 0x07.
                value = (value << 1) & 0xffu;
                if (out) value ^= 0x07u;
            }
            t[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
        }
        return t;
    }();
    return table;
}

std::uint8_t crc8(std::string_view text, std::size_t start) {
    const auto& table = crc8Table();
    std::uint8_t crc = 0;
    for (std::size_t i = start; i < text.size(); ++i)
        crc = table[crc ^ static_cast<unsigned char>(text[i])];
    return crc;
}

std::string crc8Hex(std::uint8_t crc) {
    char digits[3];
    // Three chars hold the two digits and the terminator.
    std::snprintf(digits, sizeof digits, "%02x", crc);
    return digits;
}

std::string locatorWithCrc(const std::string& locatorPower) { return locatorPower + crc8Hex(crc8(locatorPower)); }

}  // namespace verevav
