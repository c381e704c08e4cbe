#pragma once
// Automatic transmissions wait for a free channel: answers (timer 1, with
// retries), periodic soundings (timer 2) and the queued message file (timer 5).

namespace verevav {

struct Station;

// Clear for the timers when the squelch is closed (level above the line), or
// when TX inhibit is off.
bool channelClear(const Station& station);

void replyTimerTick(Station& station);     // timer 1
void soundingTimerTick(Station& station);  // timer 2
void dataFileTimerTick(Station& station);  // timer 5

// A sounding's text, typed at the caret when sounding text is on: a blank and
// the locator with its CRC (PROP) or the sounding message.
void insertSoundingText(Station& station);

}  // namespace verevav
