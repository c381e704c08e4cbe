#pragma once
// What the operator's actions do, beyond setting a record: the picture
// buttons, the notch buttons, the heard log, the screens' "Select All" and the
// listings. The table of actions (station/commands.cpp) names these.

namespace verevav {

struct Station;

void toggleActiveMode(Station& station);     // ACTIVE
void toggleEmergencySave(Station& station);  // SAVE
void toggleSounding(Station& station);       // SOUND
void toggleMessageButton(Station& station);  // MSG_RX
void sendQtc(Station& station);              // QTC: the canned message at the caret
void sendQth(Station& station);              // QTH: the location at the caret

// Notch buttons 4701 to 4703: notch 1 green, 2 blue, 3 red.
void toggleNotchAt(Station& station, int index);
template <int Index>
void toggleNotch(Station& station) {
    toggleNotchAt(station, Index);
}

// Menu 202: the heard log renamed "Heardlog_YYYY_MM_DD_hh_mm.txt" beside it,
// never over a file already there; the operator is told when it worked. The
// protocol begins a new log with its next entry.
void renameHeardLog(Station& station);
inline constexpr const char* kHeardLogRenamedText = "Heardlog successfully renamed";
inline constexpr const char* kHeardLogRenamedCaption = "heardlog status";

// Menu 223: the listings made anew, unless the callsign is still "nocall".
void refreshListingsUnlessNocall(Station& station);

// "Select All" of the receive (330) and the monitor screen (333): the station
// pauses, so that the text stands still to be read, then all of it is selected.
void selectAllReceived(Station& station);
void selectAllMonitored(Station& station);

}  // namespace verevav
