#pragma once
// Relays ("!" now, "~" later) and alerts ("|").

#include <string_view>

#include "station/station_ports.h"

namespace verevav {

struct Station;

// The text goes out behind this station's own header, without a callsign in front.
void relay(Station& station, std::string_view text, int delayMs);

// Shows the alert, beeps and opens the ALERT window; the acknowledgement is
// queued only when the operator closes it (onAlertClosed).
void alert(Station& station, std::string_view text);
void onAlertClosed(Station& station, const AlertRecord& alert);

// "At DD/MM/YYYY, hh:mm, CALL sent:text", as the ALERT window shows it.
std::string alertWindowText(const AlertRecord& alert, const LocalTime& time);

}  // namespace verevav
