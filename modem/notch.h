#pragma once
// Three notch filters against steady carriers. They do not filter audio: each
// divides the smoothed magnitudes of a few bins before the peak search.

#include <array>
#include <span>

namespace verevav {

struct NotchFilter {
    bool notchOn = false;
    int notchPosition = 75;  // display column; column x shows bin x + 2934
    int notchWidth = 3;      // bins, 1..30
    int notchDepth = 20;     // divisor, 1..20
    bool notchDragging = false;
};

using NotchBank = std::array<NotchFilter, 3>;

// Notch 1 green, 2 blue, 3 red, as at every start.
inline NotchBank defaultNotches() {
    NotchBank bank;
    bank[0].notchPosition = 75;
    bank[1].notchPosition = 85;
    bank[2].notchPosition = 95;
    return bank;
}

// The bin whose smoothing triggers the notch: centre + width / 2.
inline int notchTriggerBin(const NotchFilter& notch) {
    return notch.notchPosition + 2935 + notch.notchWidth / 2;
}

// Called in the smoothing loop right after bin k was smoothed: every notch
// that is on and triggers at k divides the notchWidth bins below k.
// smoothed holds bins firstBin onward.
void applyNotchesAt(int k, const NotchBank& notches, std::span<float> smoothed, int firstBin);

// The depth shown to the user, whole dB.
int notchDepthDb(int depth);

}  // namespace verevav
