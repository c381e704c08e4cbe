#pragma once
// The station's identity and canned texts, the radio port settings and the
// window placement: what the setup file keeps between runs.

#include <string>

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

struct RigSettings {
    std::string portName;          // 79
    int baudRate = 0;
    std::string parity;            // 79; its first character is used
    int dataBits = 0;
    int stopBits = 0;
    int rigIndex = 0;
    std::string catTransmit;       // 79, as read
    std::string catReceive;        // 79, as read
};

struct WindowPlacement {
    int x = 0, y = 0, width = 0, height = 0;
};

}  // namespace verevav
