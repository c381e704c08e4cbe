#pragma once
// The numbered commands of the main window: picture buttons, menu items and
// popup items, as the operator (or another part, through clickControl) gives them.

#include <string_view>

namespace verevav {

struct Station;

// The "Receiver" menu: which receiver decodes (kept in verevav.ini).
constexpr int kStandardReceiverItem = 4600;
constexpr int kDeepReceiverItem = 4601;
// The "Levels" menu: the transmit drive and the receive level, in a window of the desktop's.
constexpr int kSoundLevelsItem = 4620;

// Runs the command with this id; ids the station core does not handle are ignored.
void runCommand(Station& station, int command);

// The heard list's selection changed to this item (command 350).
void selectHeardListItem(Station& station, int index);

// After the callsign has been edited (command 4050): listing names with the
// callsign, listings produced.
void callsignChanged(Station& station);

}  // namespace verevav
