#pragma once
// The main window's timers, kept by the core on a clock counted in samples
// (8 per millisecond): the desktop program reads its clock from the system's
// monotonic clock, the simulator from its virtual band. The pump fires the
// timers that are due; nothing else calls a timer's handler.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "state/station_ports.h"

namespace verevav {

class TimerTable final : public Timers {
public:
    using Clock = std::function<std::int64_t()>;
    explicit TimerTable(Clock nowSamples) : now_(std::move(nowSamples)) {}

    // A timer falls due its period after it was started, and again every
    // period after that. Starting a running timer restarts it.
    void start(int id, int periodMs) override;
    void stop(int id) override;

    // The id of a timer due now (the earliest first), moved on by its period;
    // -1 when none is due.
    int takeDue();
    bool running(int id) const { return timers_.count(id) != 0; }
    // The period a running timer was started with, in ms; -1 when it is stopped.
    int periodMs(int id) const;

    // Told of every start and stop ("timer", "1 started, 870 ms").
    std::function<void(const std::string& kind, const std::string& text)> onEvent;

private:
    struct Timer {
        std::int64_t periodSamples;
        std::int64_t due;
    };
    Clock now_;
    std::map<int, Timer> timers_;
};

}  // namespace verevav
