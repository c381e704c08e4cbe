#include "station/timer_table.h"

#include <algorithm>

#include "modem/modem_constants.h"

namespace verevav {

void TimerTable::start(int id, int periodMs) {
    const std::int64_t period = std::max<std::int64_t>(1, static_cast<std::int64_t>(periodMs) * kSampleRate / 1000);
    timers_[id] = {period, now_() + period};
    if (onEvent) onEvent("timer", std::to_string(id) + " started, " + std::to_string(periodMs) + " ms");
}

void TimerTable::stop(int id) {
    if (timers_.erase(id) && onEvent) onEvent("timer", std::to_string(id) + " stopped");
}

int TimerTable::periodMs(int id) const {
    const auto it = timers_.find(id);
    return it == timers_.end() ? -1 : static_cast<int>(it->second.periodSamples * 1000 / kSampleRate);
}

int TimerTable::takeDue() {
    const std::int64_t now = now_();
    int id = -1;
    std::int64_t earliest = now;
    for (const auto& [timerId, timer] : timers_) {
        if (timer.due <= earliest && (id < 0 || timer.due < earliest)) {
            id = timerId;
            earliest = timer.due;
        }
    }
    if (id < 0) return id;
    // The next tick keeps the timer's beat; ticks missed while the clock was
    // held up (a stalled thread, a paused machine) are skipped, not fired in a burst.
    Timer& timer = timers_[id];
    timer.due += timer.periodSamples;
    if (timer.due <= now) timer.due = now + timer.periodSamples;
    return id;
}

}  // namespace verevav
