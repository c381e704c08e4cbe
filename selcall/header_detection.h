#pragma once
// The protocol's work for every decoded character: the call-header search,
// the heard list, collecting a message and closing it at the end mark.

namespace verevav {

struct Station;

// Runs after c has entered the RxHistory, whether or not the squelch is open.
void onDecodedCharacter(Station& station, char c);

// While a message is collected, every receive block's peak goes to the PeakLog;
// while the squelch is closed between blocks, its write position goes back to the start.
void onReceiveBlock(Station& station);
void betweenReceiveBlocks(Station& station);

// Squelch terms of the protocol: open for collection below the line, closed above it.
bool squelchOpenForCollection(const Station& station);
bool squelchClosed(const Station& station);

}  // namespace verevav
