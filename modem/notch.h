#pragma once
// Three notch filters against steady carriers. They do not filter audio: each
// divides the smoothed magnitudes of a few bins before the peak search.

#include <array>
#include <span>

#include "modem/modem_constants.h"
#include "modem/pixel.h"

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

// Dragging keeps a notch's position within these columns.
inline constexpr int kNotchFirstColumn = 60;
inline constexpr int kNotchLastColumn = 355;

// The marker colours of notches 1 (green), 2 (blue, drawn cyan) and 3 (red).
inline constexpr std::array<Pixel, 3> kNotchMarkerColours = {pixelOf(0, 255, 0), pixelOf(0, 255, 255),
                                                             pixelOf(255, 51, 51)};

// The bin whose smoothing triggers the notch: centre + width / 2.
inline int notchTriggerBin(const NotchFilter& notch) {
    return notch.notchPosition + 2935 + notch.notchWidth / 2;
}

// A run of display columns, both ends included.
struct ColumnSpan {
    int first = 0, last = 0;
    friend bool operator==(const ColumnSpan&, const ColumnSpan&) = default;
};

// The columns whose bins the notch divides (the notchWidth bins below its
// trigger): for an odd width 2h + 1 the columns position - h to position + h,
// for an even width 2h one fewer on the left, position - h + 1 to position + h.
inline ColumnSpan notchAttenuatedColumns(const NotchFilter& notch) {
    const int trigger = notchTriggerBin(notch);
    return {trigger - notch.notchWidth - kColumnToBin, trigger - 1 - kColumnToBin};
}

// Where a left click takes hold of the notch: position - h to position + h,
// h being half the width (integer division).
inline ColumnSpan notchGrabColumns(const NotchFilter& notch) {
    const int h = notch.notchWidth / 2;
    return {notch.notchPosition - h, notch.notchPosition + h};
}

// The marker's two vertical lines, just outside the grab columns; its foot
// (three rows) runs from the left line to the right one.
inline ColumnSpan notchMarkerColumns(const NotchFilter& notch) {
    const ColumnSpan grab = notchGrabColumns(notch);
    return {grab.first - 1, grab.last + 1};
}

// Called in the smoothing loop right after bin k was smoothed: every notch
// that is on and triggers at k divides the notchWidth bins below k.
// smoothed holds bins firstBin onward.
void applyNotchesAt(int k, const NotchBank& notches, std::span<float> smoothed, int firstBin);

// The depth shown to the user, whole dB.
int notchDepthDb(int depth);

}  // namespace verevav
