#pragma once
// The station's identity and canned texts, the radio port settings and the
// window placement: what the setup file keeps between runs.

#include <string>

#include "rig/rig_settings.h"

namespace verevav {

// The program text of the title bar and of the "^" answer.
inline constexpr const char* kProgramTitle = " VEREVAV v1.00";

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

}  // namespace verevav
