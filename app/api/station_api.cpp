/*
 * Wires one station to an ApiServer. The hub's events go out to every client as JSON lines, and
 * each new client gets a hello built from the station's current state. Request objects are
 * answered through answerRequest, with the shell's command and selection callbacks.
 */
#include "app/api/station_api.h"

#include <QDateTime>

#include "app/api/api_json.h"
#include "station/event_report.h"
#include "station/station.h"

namespace verevav {

// The clients callback reads server_ each time it is called, so the count in a status answer is
// current.
StationApi::StationApi(Station& station, EventHub& events, std::function<void(int id)> command,
                       std::function<void(int index)> selectHeard, ApiLimits limits)
    : station_(station),
      events_(events),
      server_(limits),
      target_{station, std::move(command), std::move(selectHeard), [this] { return server_.clients(); }} {
    // Built anew for each connection, so the callsign, mode and speed are those at connect time.
    server_.greeting = [this] {
        return QJsonObject{{"event", "hello"},
                           {"version", kApiVersion},
                           {"program", "verevav"},
                           {"time", utcStamp(QDateTime::currentDateTimeUtc())},
                           {"callsign", unicodeText(station_.profile.callsign)},
                           {"mode", runModeName(station_.flags.runMode)},
                           {"baud", baudName(station_.modem.symbolLengthFactor)}};
    };
    server_.answer = [this](const QJsonObject& request) {
        // Nothing reaches a station that has shut down.
        if (station_.closed) return QJsonObject{{"error", "closed"}, {"detail", "the station is shutting down"}};
        return answerRequest(target_, request);
    };
    listener_ = events.listen([this](const StationEvent& event, std::int64_t seq, const QDateTime& utc) {
        server_.broadcast(eventJson(event, seq, utc));
    });
}

// Removes the listener so that the hub no longer calls into this object's server once it is gone.
StationApi::~StationApi() { events_.forget(listener_); }

QString StationApi::start(quint16 port) { return server_.listen(port); }

// The port is the IPv4 listener's; ::1 is named only when the IPv6 listener is actually listening.
QString StationApi::where() const {
    return QString(server_.servesIpv6() ? "127.0.0.1 and ::1" : "127.0.0.1") + " port " + QString::number(server_.port());
}

}  // namespace verevav
