#pragma once
// Where the squelch line sits for each receiver. The two receivers report
// their signal estimates on the same bar, but the deep one decodes several dB
// further into the noise, and what noise alone gives it depends on the speed
// (it integrates whole symbols): near row 451 at 1 baud, 457 at 0.5 and 464 at
// 0.25, where the standard receiver gives about 448 at every speed. A line
// at 440 would hide most of what the deep receiver decodes, and one fixed row
// cannot sit just above its noise at all three speeds. So the station keeps a
// line for the standard receiver (440 at every start, as a click leaves it
// during the run) and one for the deep receiver at each speed (a row just
// above what noise gives it there, or where a click put it, kept in
// verevav.ini), and the line moves to the one of the receiver and speed in use.

#include <array>
#include <optional>

#include "modem/modem_config.h"

namespace verevav {

inline constexpr int kStandardSquelchRow = 440;

// The speeds by their index: 0 for 1 baud, 1 for 0.5 baud, 2 for 0.25 baud.
inline constexpr int kSpeedCount = 3;
int speedIndex(float symbolLengthFactor);

// The deep receiver's row at a speed when none has been clicked: just above
// what noise alone gave it (lowest levels 446, 452 and 458 over some two
// hours of noise a speed, one character in two hundred at 448, 453 and 459),
// where it still shows about nine characters in ten at its 10 % character
// error point (bench/squelch_levels.py, docs/performance.md).
inline constexpr std::array<int, kSpeedCount> kDeepSquelchRows = {445, 450, 456};

struct SquelchLines {
    int standard = kStandardSquelchRow;
    std::array<std::optional<int>, kSpeedCount> deep{};  // none: kDeepSquelchRows

    // The receiver and speed the line was last placed for.
    ReceiverKind placedReceiver = ReceiverKind::Standard;
    int placedSpeed = 1;
};

// The row for a receiver at a speed (the standard receiver's is the same at every speed).
int squelchRowFor(const SquelchLines& lines, ReceiverKind receiver, int speed);

// When the receiver or the speed in config is no longer the one the line was
// placed for: the line in use (threshold) is kept as the row of the old one
// and threshold becomes the new one's row. True if the line moved over.
bool followSquelchLine(SquelchLines& lines, const ModemConfig& config, int& threshold);

}  // namespace verevav
