#pragma once
// The station's identity and canned texts, the radio port settings and the
// window placement: what the setup file keeps between runs.

#include <string>

#include "rig/rig_settings.h"

namespace verevav {

// Capacities of the text fields, in characters.
inline constexpr std::size_t kShortTextCapacity = 79;
inline constexpr std::size_t kLongTextCapacity = 255;

struct StationProfile {
    std::string callsign;          // 79
    std::string qtcMessage;        // 255
    std::string qth;               // 255
    std::string locatorPower;      // 255
    std::string soundingMessage;   // 255
    std::string locatorWithCrc;    // locatorPower and the two CRC-8 digits of it
};

struct WindowPlacement {
    int x = 0, y = 0, width = 0, height = 0;
};

// locatorPower followed by the two lower-case hex digits of its CRC-8.
std::string locatorWithCrc(const std::string& locatorPower);

}  // namespace verevav
