#pragma once
// The station's identity and canned texts, the radio port settings and the
// window placement: what the setup file keeps between runs.

#include <algorithm>
#include <string>
#include <string_view>

#include "rig/rig_settings.h"

namespace verevav {

// The program text of the title bar and of the "^" answer.
inline constexpr const char* kProgramTitle = " VEREVAV v1.00";

// Capacities of the text fields, in characters.
inline constexpr std::size_t kShortTextCapacity = 79;
inline constexpr std::size_t kLongTextCapacity = 255;

// What a text field of the given capacity holds of a text: the characters
// before its first zero byte, at most capacity of them. Whatever sets a field
// (a dialog, the port chooser) clips the text with this.
inline std::string clipToCapacity(std::string_view text, std::size_t capacity) {
    return std::string(text.substr(0, std::min(text.find('\0'), capacity)));
}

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

// Clips every text of the record to the capacity of its field.
inline void clipToCapacity(StationProfile& p) {
    p.callsign = clipToCapacity(p.callsign, kShortTextCapacity);
    for (std::string* text : {&p.qtcMessage, &p.qth, &p.locatorPower, &p.soundingMessage})
        *text = clipToCapacity(*text, kLongTextCapacity);
}
inline void clipToCapacity(RigSettings& rig) {
    for (std::string* text : {&rig.portName, &rig.parity, &rig.catTransmit, &rig.catReceive})
        *text = clipToCapacity(*text, kShortTextCapacity);
}
}  // namespace verevav
