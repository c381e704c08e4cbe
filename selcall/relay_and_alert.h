#pragma once
// Relays ("!" now, "~" later) and alerts ("|").

#include <string_view>

#include "state/station_ports.h"

namespace verevav {

struct SelcallStation;

// The text goes out behind this station's own header, without a callsign in front.
void relay(SelcallStation& station, std::string_view text, int delayMs);

// Shows the alert, beeps and opens the ALERT window; the acknowledgement is
// queued only when the operator closes it (onAlertClosed).
void alert(SelcallStation& station, std::string_view text);
void onAlertClosed(SelcallStation& station, const AlertRecord& alert);

// "At DD/MM/YYYY, hh:mm, CALL sent:text", as the ALERT window shows it.
std::string alertWindowText(const AlertRecord& alert, const LocalTime& time);

}  // namespace verevav
