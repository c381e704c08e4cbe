#pragma once
// The protocol's work for every decoded character: the call-header search,
// the heard list, collecting a message and closing it at the end mark.

namespace verevav {

struct SelcallStation;

// Runs after c has entered the RxHistory, whether or not the squelch is open.
void onDecodedCharacter(SelcallStation& station, char c);

// While a message is collected, every receive block's peak goes to the PeakLog;
// while the squelch is closed between blocks, its write position goes back to the start.
void onReceiveBlock(SelcallStation& station);
void betweenReceiveBlocks(SelcallStation& station);

}  // namespace verevav
