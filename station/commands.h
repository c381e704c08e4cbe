#pragma once
// The numbered commands of the main window: picture buttons, menu items and
// popup items, as the operator (or another part, through clickControl) gives them.

#include <string_view>

namespace verevav {

struct Station;

// Runs the command with this id; ids the station core does not handle are ignored.
void runCommand(Station& station, int command);

// The heard list's selection changed to this item (command 350).
void selectHeardListItem(Station& station, int index);

// Switches Active mode on, as button 315 does when it is off (also the remote "*").
void switchActiveModeOn(Station& station);

// Produces the short and long listings of the shared folder under the current names.
void refreshListings(Station& station);

// After the callsign has been edited (command 4050): listing names with the
// callsign, listings produced.
void callsignChanged(Station& station);

// Inserts the text at the caret of the transmit window and puts the caret at the end.
void insertAtCaretThenEnd(Station& station, std::string_view text);

}  // namespace verevav
