#pragma once
// The local API of one running station, the desktop's or the headless one:
// the listener, the station's events broadcast to every client, and the
// requests answered through the shell's door for the operator's commands.

#include <QString>
#include <functional>

#include "app/api/api_requests.h"
#include "app/api/api_server.h"
#include "app/api/event_hub.h"

namespace verevav {

struct Station;

class StationApi {
public:
    StationApi(Station& station, EventHub& events, std::function<void(int id)> command,
               std::function<void(int index)> selectHeard, ApiLimits limits = {});
    ~StationApi();
    StationApi(const StationApi&) = delete;
    StationApi& operator=(const StationApi&) = delete;

    // Listens on the loopback addresses at this port; why it could not, or empty.
    QString start(quint16 port);
    quint16 port() const { return server_.port(); }
    // "127.0.0.1 and ::1 port 4386", or without ::1 where the system has no IPv6.
    QString where() const;
    ApiServer& server() { return server_; }

private:
    Station& station_;
    EventHub& events_;
    int listener_ = 0;
    ApiServer server_;
    ApiStation target_;
};

}  // namespace verevav
