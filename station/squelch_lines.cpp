/*
 * Keeps one squelch row for the standard receiver and one for the deep receiver at each of three
 * speeds, and moves the line between them. followSquelchLine writes the line in use back into the
 * slot it was placed for before it loads the new slot's row, so a clicked row survives a switch
 * and a switch back.
 */
#include "station/squelch_lines.h"

namespace verevav {

int speedIndex(float symbolLengthFactor) {
    if (symbolLengthFactor < 1.5f) return 0;
    return symbolLengthFactor < 3.0f ? 1 : 2;
}

int squelchRowFor(const SquelchLines& lines, ReceiverKind receiver, int speed) {
    if (receiver == ReceiverKind::Standard) return lines.standard;
    const auto index = static_cast<std::size_t>(speed);
    return lines.deep[index].value_or(kDeepSquelchRows[index]);
}

bool followSquelchLine(SquelchLines& lines, const ModemConfig& config, int& threshold) {
    const int speed = speedIndex(config.symbolLengthFactor);
    const bool sameReceiver = config.receiver == lines.placedReceiver;
    // The standard receiver has one row for every speed, so a speed change alone does not move its
    // line.
    if (sameReceiver && (config.receiver == ReceiverKind::Standard || speed == lines.placedSpeed)) return false;
    // This must come before placedReceiver and placedSpeed change, because they name the slot the
    // current threshold belongs to.
    if (lines.placedReceiver == ReceiverKind::Standard) lines.standard = threshold;
    else lines.deep[static_cast<std::size_t>(lines.placedSpeed)] = threshold;
    lines.placedReceiver = config.receiver;
    lines.placedSpeed = speed;
    threshold = squelchRowFor(lines, config.receiver, speed);
    return true;
}

}  // namespace verevav
