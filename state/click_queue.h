#pragma once
// ClickControl: a button's command issued as a click would, queued. Whoever
// issues it (the protocol, a timer, the transmitter at the end of the text)
// only records the command; the station's pump runs the queued commands later,
// in the order they were issued.

#include <deque>

namespace verevav {

struct ClickQueue {
    std::deque<int> commands;
};

inline void clickControl(ClickQueue& clicks, int command) { clicks.commands.push_back(command); }

}  // namespace verevav
