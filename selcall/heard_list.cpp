/*
 * Adds callsigns to the heard list once each, trimming from behind the fixed first item.
 */
#include "selcall/selcall_state.h"

#include <algorithm>

namespace verevav {

bool HeardList::contains(std::string_view callsign) const {
    const std::size_t checked = std::min<std::size_t>(items.size(), 1000);
    return std::find(items.begin(), items.begin() + static_cast<long>(checked), callsign) != items.begin() + static_cast<long>(checked);
}

bool HeardList::add(const std::string& callsign) {
    if (contains(callsign)) return false;
    items.push_back(callsign);
    // Reaching 18 items drops item 1, the oldest callsign, leaving 17 with item 0 kept.
    if (items.size() >= 18) items.erase(items.begin() + 1);
    return true;
}

}  // namespace verevav
