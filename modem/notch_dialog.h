#pragma once
// What dialog 1013 "Notch Width" does with the notches: three width
// trackbars (1 to 30 bins) and three depth trackbars (divisor 1 to 20),
// read live into the notch records as they move, and a caption that shows
// them. The dialog has no OK or Cancel.

#include <array>
#include <string>

#include "modem/notch.h"

namespace verevav {

inline constexpr int kNotchWidthMin = 1;
inline constexpr int kNotchWidthMax = 30;
inline constexpr int kNotchDepthMin = 1;
inline constexpr int kNotchDepthMax = 20;

// The scroll codes a trackbar reports: by key, by a click beside the thumb,
// by dragging the thumb.
enum class TrackbarCode : int {
    LineUp = 0,     // left or up arrow: the position falls by one
    LineDown = 1,   // right or down arrow
    PageUp = 2,     // Page Up, or a click on the low side of the thumb
    PageDown = 3,
    ThumbPosition = 4,
    ThumbTrack = 5, // the thumb is being dragged
    Top = 6,        // Home
    Bottom = 7,     // End
    EndTrack = 8,
};

// On opening the trackbars take the notches' widths and depths as positions
// within their ranges, and the notches read them back: a value outside a
// range comes back limited.
void limitToDialogRanges(NotchBank& notches);

// "Notch Widths 3  3  3                  Notch Depths 26dB  26dB  26dB".
std::string notchDialogCaption(const NotchBank& notches);

// A scroll of one of the width trackbars: on line up, line down or thumb
// track all three positions become the widths; any other code changes
// nothing (a click beside the thumb moves it, but the widths follow only at
// the next step or drag). Returns whether the widths were read.
bool takeNotchWidths(NotchBank& notches, TrackbarCode code, const std::array<int, 3>& positions);

// A scroll of one of the depth trackbars: only dragging a thumb reads all
// three positions into the depths; keys move a thumb without changing its depth.
bool takeNotchDepths(NotchBank& notches, TrackbarCode code, const std::array<int, 3>& positions);

}  // namespace verevav
