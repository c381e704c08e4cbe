#pragma once
// Automatic transmissions wait for a free channel: answers (timer 1, with
// retries), periodic soundings (timer 2) and the queued message file (timer 5).

namespace verevav {

struct SelcallStation;

// Clear for the timers when the squelch is closed (level above the line), or
// when TX inhibit is off.
bool channelClear(const SelcallStation& station);

void replyTimerTick(SelcallStation& station);     // timer 1
void soundingTimerTick(SelcallStation& station);  // timer 2
void dataFileTimerTick(SelcallStation& station);  // timer 5

// A sounding's text, typed at the caret when sounding text is on: a blank and
// the locator with its CRC (PROP) or the sounding message.
void insertSoundingText(SelcallStation& station);

}  // namespace verevav
