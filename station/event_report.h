#pragma once
// The station's events (state/station_events.h) as the station core tells
// them: decoded characters gathered into lines, the run mode, the speed, the
// start and end of each transmission with what was sent. The protocol tells
// its own (a header, a message, a file, an alert, a picture, the heard list).

#include <cstdint>
#include <string>

#include "modem/modem_config.h"
#include "modem/squelch.h"
#include "state/shell_flags.h"

namespace verevav {

struct Station;

// What the reports remember between events.
struct EventReport {
    std::string line;             // decoded since the last line end
    std::string sent;             // taken by the transmitter in this transmission
    float speed = ModemConfig{}.symbolLengthFactor;  // as last reported
    std::int64_t dialHz = -1;     // as last reported; -1: never known
};

// A decoded character: reported while the squelch is open, as the screens
// show it; a line feed, a carriage return or the end mark ends a line, and so
// does the squelch closing on an unfinished one.
void reportDecodedCharacter(Station& station, unsigned char c, Squelch squelch);
// A character the transmitter took from the transmit window.
void noteSentCharacter(Station& station, unsigned char c);
// The speed, when it differs from the one reported last.
void reportSpeedIfChanged(Station& station);
// A transmission started (the run mode, then the framed text), or ended
// because the station went to this mode (what was sent, then the run mode).
void reportTransmitStarted(Station& station);
void reportRunModeChanged(Station& station, RunMode from);
// The radio's dial frequency, whenever radio control learns it; told when it
// differs from the last one told.
void reportDialFrequency(Station& station, std::int64_t hz);

// "1", "0.5" or "0.25": the baud rate of a symbol length factor.
const char* baudName(float symbolLengthFactor);
// "rx", "tx" or "pause".
const char* runModeName(RunMode mode);

}  // namespace verevav
