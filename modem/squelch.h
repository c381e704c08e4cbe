#pragma once
// Where the receiver's squelch level lies against the operator's threshold.
// Both are rows of the signal-to-noise bar, and a smaller row is a stronger
// signal. The one comparison every part uses; a level exactly on the line
// counts differently for different parts, so each asks for what it means.

namespace verevav {

enum class Squelch {
    Open,    // level above the line (a smaller row): a signal is there
    OnLine,  // level exactly on the line
    Closed,  // level below the line (a larger row): noise
};

inline Squelch squelchAt(int squelchLevel, int squelchThreshold) {
    if (squelchLevel < squelchThreshold) return Squelch::Open;
    if (squelchLevel == squelchThreshold) return Squelch::OnLine;
    return Squelch::Closed;
}

// Open strictly above the line: the TX command finds the channel busy and the
// protocol collects a message. Closed strictly below it: the reply and
// sounding timers find the channel clear. On the line it is neither, and
// decoded text is still shown.
inline bool squelchOpen(Squelch s) { return s == Squelch::Open; }
inline bool squelchClosed(Squelch s) { return s == Squelch::Closed; }

}  // namespace verevav
