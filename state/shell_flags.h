#pragma once
// The run-time switches of the station that every part reads.

#include <cstdint>

#include "state/text_area.h"

namespace verevav {

enum class RunMode { Receiving, Transmitting, Paused };

struct ShellFlags {
    RunMode runMode = RunMode::Receiving;
    bool activeMode = true;
    bool txInhibit = true;
    bool suppressCallsign = true;
    bool soundingTextOn = false;
    bool soundingActive = false;
    bool propSounding = false;
    std::int32_t soundingIntervalMs = 1800000;
    std::int32_t replyRetries = 20;
    bool emergencySave = false;
    bool messageToggle = false;
    bool pictureSending = false;
    bool textColourOn = true;
    bool timestampOn = true;
    bool symbolMarker = true;   // the waterfall marks each symbol
    bool waterfallBlue = true;  // blue waterfall; green when off
};

// Every writer of the screens colours its text this way: black when colours are off.
inline Rgb textColour(const ShellFlags& flags, Rgb colour) {
    return flags.textColourOn ? colour : kBlack;
}

}  // namespace verevav
