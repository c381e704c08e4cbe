#pragma once
// Which items of the main menu carry a check mark: they follow the station's
// records, so a setting changed from the air (a remote speed change) shows
// in the menu as one chosen by hand does.

#include <set>

namespace verevav {

struct Station;

std::set<int> checkedMenuItems(const Station& station);

// Every item that can carry a check mark.
const std::set<int>& checkableMenuItems();

}  // namespace verevav
