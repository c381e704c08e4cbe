#pragma once
// What a closed message means: logs, the address test, the display, and the
// answers to directed commands. Answers are never sent at once: they are typed
// into the transmit window and timer 1 sends them when the channel is free.

#include <cstdint>
#include <string>
#include <string_view>


namespace verevav {

struct SelcallStation;

// Processes the message collected since the header (the close of a message).
void processMessage(SelcallStation& station);

// Stops timer 1, types the requester's callsign and the text at the caret,
// starts timer 1 with the delay.
void queueReply(SelcallStation& station, std::string_view text, int delayMs);

// Delays that depend only on the requester and the request, so every station
// answering the same request waits alike, and the random ones.
int crcDelay(const SelcallStation& station);
int relayDelay(const SelcallStation& station);
int randomDelay(SelcallStation& station);
int alertAckDelay(SelcallStation& station);

// Shows a line feed, the sender's callsign, ":" and the text on the receive
// screen, in the colour of protocol output.
void showReceived(SelcallStation& station, std::string_view text);

}  // namespace verevav
