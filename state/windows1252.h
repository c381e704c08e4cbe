#pragma once
// The stations keep their text as Windows-1252 bytes; the screens, scenario
// files and the transcript are Unicode. These convert at that boundary only.

#include <optional>
#include <string>
#include <string_view>

namespace verevav {

// The Unicode character of a Windows-1252 byte; nothing for the five codes
// that Windows-1252 leaves undefined (0x81, 0x8d, 0x8f, 0x90, 0x9d).
std::optional<char32_t> windows1252ToUnicode(unsigned char byte);

// UTF-8 text as Windows-1252 bytes; nothing when the text is not valid UTF-8
// or holds a character that has no Windows-1252 code.
std::optional<std::string> utf8ToWindows1252(std::string_view utf8);

// Windows-1252 bytes as UTF-8 for a reader: control characters and the
// undefined codes are shown as escapes like \x81, so that nothing unprintable
// and nothing that is not UTF-8 comes out.
std::string printableUtf8(std::string_view windows1252);

}  // namespace verevav::sim
