/*
 * Divides the smoothed band at each active notch's trigger bin, and turns a notch's divisor into
 * the whole decibels shown to the user.
 */
#include "modem/notch.h"

#include <cmath>

namespace verevav {

void applyNotchesAt(int k, const NotchBank& notches, std::span<float> smoothed, int firstBin) {
    for (const NotchFilter& notch : notches) {
        if (!notch.notchOn || notchTriggerBin(notch) != k) continue;
        for (int bin = k - notch.notchWidth; bin < k; ++bin) {
            const int index = bin - firstBin;
            if (index >= 0 && index < static_cast<int>(smoothed.size()))
                smoothed[static_cast<std::size_t>(index)] /= static_cast<float>(notch.notchDepth);
        }
    }
}

// Truncates toward zero: divisor 20 gives 26.02, shown as 26 dB.
int notchDepthDb(int depth) { return static_cast<int>(20 * std::log10(depth)); }

}  // namespace verevav
