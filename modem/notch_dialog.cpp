/*
 * Keeps the notch records within the trackbar ranges, builds the caption that shows widths and
 * depths, and copies trackbar positions into the widths or depths according to the scroll code.
 * Each accepted scroll reads all three positions at once, not only the one of the trackbar that
 * moved.
 */
#include "modem/notch_dialog.h"

#include <algorithm>
#include <cstdio>

namespace verevav {

void limitToDialogRanges(NotchBank& notches) {
    for (NotchFilter& n : notches) {
        n.notchWidth = std::clamp(n.notchWidth, kNotchWidthMin, kNotchWidthMax);
        n.notchDepth = std::clamp(n.notchDepth, kNotchDepthMin, kNotchDepthMax);
    }
}

std::string notchDialogCaption(const NotchBank& notches) {
    char caption[160];
    std::snprintf(caption, sizeof caption, "Notch Widths %d  %d  %d                  Notch Depths %ddB  %ddB  %ddB",
                  notches[0].notchWidth, notches[1].notchWidth, notches[2].notchWidth,
                  notchDepthDb(notches[0].notchDepth), notchDepthDb(notches[1].notchDepth),
                  notchDepthDb(notches[2].notchDepth));
    return caption;
}

bool takeNotchWidths(NotchBank& notches, TrackbarCode code, const std::array<int, 3>& positions) {
    // PageUp, PageDown, ThumbPosition, Top, Bottom and EndTrack leave the widths as they were and
    // return false.
    if (code != TrackbarCode::LineUp && code != TrackbarCode::LineDown && code != TrackbarCode::ThumbTrack)
        return false;
    for (std::size_t i = 0; i < notches.size(); ++i)
        notches[i].notchWidth = std::clamp(positions[i], kNotchWidthMin, kNotchWidthMax);
    return true;
}

bool takeNotchDepths(NotchBank& notches, TrackbarCode code, const std::array<int, 3>& positions) {
    // Only a drag reads depths; arrow, page and end codes return false with every depth unchanged.
    if (code != TrackbarCode::ThumbTrack) return false;
    for (std::size_t i = 0; i < notches.size(); ++i)
        notches[i].notchDepth = std::clamp(positions[i], kNotchDepthMin, kNotchDepthMax);
    return true;
}

}  // namespace verevav
