#pragma once
// The varicode: each character travels as a primary symbol 0..28, optionally
// followed by a secondary symbol 29..31. Symbols are tone steps (the IFK rule).

#include <cstdint>
#include <optional>

namespace verevav {

inline constexpr int kNoSecondary = 0;

struct VaricodeEntry {
    std::uint8_t primary = 0;
    std::uint8_t secondary = kNoSecondary;  // below 29 means "none"
    bool hasSecondary() const { return secondary >= 29; }
};

// Encode side: one entry for each of the 256 character codes.
VaricodeEntry encode(unsigned char code);

// Decode side. Symbols outside the table (above 31, or a pair without a
// character) give no character.
std::optional<unsigned char> decodeAlone(int primary);
std::optional<unsigned char> decodePair(int primary, int secondary);

// The filter every decoded character passes before it is shown or handed on.
bool isReceivable(int code);

// The character that the step from previousSymbol to symbol completes, if it
// is receivable: a single-symbol character when the next primary arrives, a
// pair when its secondary arrives.
std::optional<unsigned char> assembleCharacter(int previousSymbol, int symbol);

// IFK rule: a symbol is an upward step of symbol + 1 tones, modulo 33.
inline int nextTone(int previousTone, int symbol) { return (previousTone + symbol + 1) % 33; }

}  // namespace verevav
