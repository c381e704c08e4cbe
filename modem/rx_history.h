#pragma once
// The last 23 decoded characters, oldest first. The call-header search reads
// it after every append: ":" at position 20, two CRC digits at 21 and 22.

#include <array>
#include <cstddef>
#include <string_view>

namespace verevav {

struct RxHistory {
    static constexpr std::size_t kLength = 23;
    std::array<char, kLength> chars;

    RxHistory() { chars.fill('('); }
    void append(char c) {
        for (std::size_t i = 0; i + 1 < kLength; ++i) chars[i] = chars[i + 1];
        chars[kLength - 1] = c;
    }
    std::string_view view() const { return {chars.data(), chars.size()}; }
};

}  // namespace verevav
