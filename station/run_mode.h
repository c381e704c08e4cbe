#pragma once
// Switching between receiving, transmitting and pausing: the commands 309
// (TX), 308 (RX) and 313 (Pause), the channel test, and ClickControl.

namespace verevav {

struct Station;

// The channel is busy for the TX command while the squelch is open.
bool busyCheck(const Station& station);

// Runs the commands queued with clickControl (state/click_queue.h), in the
// order they were issued, including any that they queue in turn.
void runQueuedClicks(Station& station);

void startTransmitter(Station& station);  // 309
void startReceiver(Station& station);     // 308
void pause(Station& station);             // 313

// The transmit limit's timer: a transmission that has lasted the limit is
// ended as RX would end it, and the operator is told why.
void transmitLimitReached(Station& station);
inline constexpr const char* kTransmitLimitCaption = "Transmit limit";

}  // namespace verevav
