#pragma once
// The station's events handed on, each stamped with the time it happened
// (UTC) and a sequence number, to every listener: the API's clients, the
// headless station's console.

#include <QDateTime>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "state/station_events.h"

namespace verevav {

class EventHub final : public StationEvents {
public:
    using Listener = std::function<void(const StationEvent&, std::int64_t seq, const QDateTime& utc)>;

    void report(const StationEvent& event) override {
        ++seq_;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const auto& entry : listeners_) entry.second(event, seq_, now);
    }
    // A listener hears every event from now until it is forgotten.
    int listen(Listener listener) {
        listeners_.emplace_back(++lastId_, std::move(listener));
        return lastId_;
    }
    void forget(int id) {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int lastId_ = 0;
    std::int64_t seq_ = 0;
};

}  // namespace verevav
