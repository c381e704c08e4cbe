#pragma once
// The headless station's standard output: a line per decoded line and per
// event worth seeing ("18:30:01 rx G4ABC: ..."), in the order they happened.
// Decoded characters one by one are left to the API.

#include <QDateTime>
#include <string>

#include "state/station_events.h"

namespace verevav {

// The line for an event (UTC time first, no line end); empty when the event
// is not printed.
std::string consoleLine(const StationEvent& event, const QDateTime& utc);

}  // namespace verevav
