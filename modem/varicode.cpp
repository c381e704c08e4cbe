/*
 * Maps character codes to IFK symbols and back: a primary 0..28 alone, or followed by a secondary
 * 29..31. The decode table is the single source. The encode table is built from it once, at static
 * initialisation, and assembleCharacter uses the decode side to turn two successive symbols into a
 * receivable character.
 */
#include "modem/varicode.h"

#include <array>
#include <cstddef>

namespace verevav {
namespace {

// Row: primary symbol 0..28. Columns: alone, then 29, then 30, then 31.
// -1 marks a pair that carries no character.
constexpr int kDecode[29][4] = {
    {32, 64, 126, 61},  {97, 65, 49, 91},   {98, 66, 50, 92},   {99, 67, 51, 93},
    {100, 68, 52, 94},  {101, 69, 53, 95},  {102, 70, 54, 123}, {103, 71, 55, 124},
    {104, 72, 56, 125}, {105, 73, 57, 96},  {106, 74, 48, 177}, {107, 75, 33, 247},
    {108, 76, 34, 176}, {109, 77, 35, 215}, {110, 78, 36, 163}, {111, 79, 37, -1},
    {112, 80, 38, -1},  {113, 81, 39, -1},  {114, 82, 40, -1},  {115, 83, 41, -1},
    {116, 84, 42, -1},  {117, 85, 43, -1},  {118, 86, 45, -1},  {119, 87, 47, -1},
    {120, 88, 58, -1},  {121, 89, 59, -1},  {122, 90, 60, -1},  {46, 44, 62, 8},
    {10, 63, -1, 127},
};

// The inverse of kDecode. Codes it never produces (tab and carriage return
// among them) go out as primary 0, exactly like a space; 248 borrows the pair
// of 176, so it arrives as a degree sign.
std::array<VaricodeEntry, 256> buildEncodeTable() {
    std::array<VaricodeEntry, 256> table{};
    for (int primary = 0; primary < 29; ++primary) {
        for (int column = 0; column < 4; ++column) {
            const int code = kDecode[primary][column];
            if (code < 0) continue;
            VaricodeEntry& entry = table[static_cast<std::size_t>(code)];
            entry.primary = static_cast<std::uint8_t>(primary);
            // Column 0 is sent alone; columns 1, 2 and 3 become secondaries 29, 30 and 31.
            entry.secondary = static_cast<std::uint8_t>(column == 0 ? kNoSecondary : 28 + column);
        }
    }
    // Copied after the loop, so that 248 takes 176's pair (primary 12, secondary 31) rather than
    // the zero entry.
    table[248] = table[176];
    return table;
}

const std::array<VaricodeEntry, 256> kEncode = buildEncodeTable();

}  // namespace

VaricodeEntry encode(unsigned char code) { return kEncode[code]; }

std::optional<unsigned char> decodeAlone(int primary) {
    if (primary < 0 || primary > 28) return std::nullopt;
    return static_cast<unsigned char>(kDecode[primary][0]);
}

std::optional<unsigned char> decodePair(int primary, int secondary) {
    if (primary < 0 || primary > 28 || secondary < 29 || secondary > 31) return std::nullopt;
    // Secondary 29..31 selects column 1..3: primary 1 with secondary 30 gives code 49.
    const int code = kDecode[primary][secondary - 28];
    if (code < 0) return std::nullopt;
    return static_cast<unsigned char>(code);
}

bool isReceivable(int code) {
    switch (code) {
        case 163: case 176: case 177: case 215: case 247: return true;
        default: break;
    }
    // Of the ordinary codes, only 8, 10 and 31..127 pass.
    if (code < 8 || code > 127 || code == 9) return false;
    if (code >= 11 && code <= 30) return false;
    return true;
}

std::optional<unsigned char> assembleCharacter(int previousSymbol, int symbol) {
    std::optional<unsigned char> c;
    // Two primaries in a row mean the earlier one stood alone. A secondary after a primary
    // completes a pair. Anything after a secondary yields nothing.
    if (previousSymbol <= 28 && symbol <= 28) c = decodeAlone(previousSymbol);
    else if (previousSymbol <= 28) c = decodePair(previousSymbol, symbol);
    if (c && !isReceivable(*c)) c.reset();
    return c;
}

}  // namespace verevav
