/*
 * Converts between Windows-1252 bytes and Unicode at the edge of the stations' text. One 32-entry
 * table covers 0x80 to 0x9f, and every other byte stands for the code point of the same number.
 * windows1252ToUnicode reads that table directly, and unicodeToWindows1252 searches it in reverse.
 * utf8ToWindows1252 decodes each UTF-8 sequence and maps it back, giving nothing on the first
 * fault. printableUtf8 goes the other way, escaping what cannot be shown.
 */
#include "state/windows1252.h"

#include <cstdio>

namespace verevav {
namespace {

// 0x80 to 0x9f; 0 marks a code with no character. All other bytes are the
// Unicode character of the same number.
constexpr char32_t kHighControls[32] = {
    0x20ac, 0,      0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017d, 0,      0,      0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
    0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0,      0x017e, 0x0178};

// Writes at most three bytes, enough for code points below 0x10000; for example 0xe9 becomes 0xc3
// (0xc0 | 3) then 0xa9 (0x80 | 0x29).
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

// Bytes 0x00 to 0x7f and 0xa0 to 0xff map to themselves. Anything else is found by a linear search
// of the table, and the zero test keeps undefined slots from matching.
std::optional<char> unicodeToWindows1252(char32_t c) {
    if (c < 0x80 || (c >= 0xa0 && c <= 0xff)) return static_cast<char>(c);
    for (unsigned i = 0; i < 32; ++i)
        if (kHighControls[i] != 0 && kHighControls[i] == c) return static_cast<char>(0x80 + i);
    return std::nullopt;
}

}  // namespace

std::optional<char32_t> windows1252ToUnicode(unsigned char byte) {
    if (byte < 0x80 || byte >= 0xa0) return byte;
    const char32_t c = kHighControls[byte - 0x80];
    // The undefined codes have no character, so callers can escape or reject them.
    if (c == 0) return std::nullopt;
    return c;
}

std::optional<std::string> utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            c = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            c = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            c = lead & 0x07;
        } else {
            return std::nullopt;  // a continuation byte, an overlong lead or no UTF-8 at all
        }
        // A sequence cut short by the end of the text rejects the whole text.
        if (i + length > utf8.size()) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xc0) != 0x80) return std::nullopt;
            // Each continuation byte adds six bits: "c3 a9" gives (3 << 6) | 0x29 = 0xe9, which
            // maps to byte 0xe9.
            c = (c << 6) | (next & 0x3f);
        }
        // The three- and four-byte lead ranges still admit overlong values, which are caught here.
        // Surrogates are refused too, as are values past 0x10ffff, which lead 0xf4 can reach.
        const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
        if (overlong || (c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff) return std::nullopt;
        const std::optional<char> byte = unicodeToWindows1252(c);
        if (!byte) return std::nullopt;
        out += *byte;
        i += length;
    }
    return out;
}

std::string printableUtf8(std::string_view windows1252) {
    std::string out;
    out.reserve(windows1252.size());
    for (const char ch : windows1252) {
        const auto byte = static_cast<unsigned char>(ch);
        const std::optional<char32_t> c = windows1252ToUnicode(byte);
        // Control bytes, 0x7f and undefined codes become a four-character escape such as \x81; the
        // eight-byte buffer holds it and its terminator.
        if (!c || byte < 0x20 || byte == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        } else {
            appendUtf8(out, *c);
        }
    }
    return out;
}

}  // namespace verevav
