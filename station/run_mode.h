#pragma once
// Switching between receiving, transmitting and pausing: the commands 309
// (TX), 308 (RX) and 313 (Pause), the channel test, and ClickControl.

namespace verevav {

struct Station;

// The channel is busy for the TX command when the squelch level lies above
// the threshold line (a smaller level is a stronger signal).
bool busyCheck(const Station& station);

// Issues a button's command as a click would, queued: it runs later, in the
// order issued, when runQueuedClicks is called.
void clickControl(Station& station, int command);
void runQueuedClicks(Station& station);

void startTransmitter(Station& station);  // 309
void startReceiver(Station& station);     // 308
void pause(Station& station);             // 313

}  // namespace verevav
