#pragma once
// A colour of the spectrum display as 0xffRRGGBB, the way 32-bit images
// store their pixels, so that rows go to the screen without conversion.

#include <cstdint>

namespace verevav {

using Pixel = std::uint32_t;

inline constexpr Pixel pixelOf(int red, int green, int blue) {
    return 0xff000000u | static_cast<Pixel>(red) << 16 | static_cast<Pixel>(green) << 8 | static_cast<Pixel>(blue);
}

inline constexpr int redOf(Pixel p) { return static_cast<int>(p >> 16 & 0xff); }
inline constexpr int greenOf(Pixel p) { return static_cast<int>(p >> 8 & 0xff); }
inline constexpr int blueOf(Pixel p) { return static_cast<int>(p & 0xff); }

}  // namespace verevav
