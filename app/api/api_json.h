#pragma once
// The station's events and texts as the local API writes them: one JSON
// object a line, the station's Windows-1252 text as Unicode.

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <string>
#include <string_view>

#include "state/station_events.h"

namespace verevav {

// The version of the API's messages, told in the greeting. It grows when a
// message changes in a way that an existing client could trip over.
inline constexpr int kApiVersion = 1;

// Windows-1252 bytes as Unicode; the five undefined codes become U+FFFD.
QString unicodeText(std::string_view windows1252);
// "2026-12-17T18:30:01.234Z"
QString utcStamp(const QDateTime& utc);

// {"event": name, "seq": n, "time": stamp, ...the event's own fields}
QJsonObject eventJson(const StationEvent& event, std::int64_t seq, const QDateTime& utc);
// The event's name in the API ("line", "tx_start", ...).
const char* eventName(EventKind kind);

// One line of the protocol: the object in compact form and a line feed.
QByteArray jsonLine(const QJsonObject& object);

}  // namespace verevav
