/*
 * Turns station activity into events for station.ports.events, remembering in station.reported
 * what was already told. Decoded characters build up into a line that ends on a line-end
 * character, on the squelch closing or at 4096 characters. Characters taken for sending are
 * gathered per transmission, capped at 65536, and told as a whole when the station leaves
 * Transmitting. The speed and the dial frequency are told only when they change.
 */
#include "station/event_report.h"

#include <cmath>

#include "station/station.h"

namespace verevav {
namespace {

// A line never grows past this; a longer one is told in pieces.
constexpr std::size_t kLongestLine = 4096;
// What one transmission is told to have sent, at most.
constexpr std::size_t kLongestSent = 65536;

std::int64_t snrDb(const Station& station) {
    // Rounds the decoder's SNR to whole decibels, the number carried by each character and line
    // event.
    return static_cast<std::int64_t>(std::lround(station.receiver->decoder.snr));
}

void report(Station& station, const StationEvent& event) { station.ports.events.report(event); }

void endLine(Station& station) {
    std::string& line = station.reported.line;
    // An empty line is never reported, so repeated line ends or squelch closings add no events.
    if (line.empty()) return;
    report(station, StationEvent(EventKind::Line).withText(line).withNumber(snrDb(station)));
    line.clear();
}

}  // namespace

const char* baudName(float symbolLengthFactor) {
    // A factor of 1 or less gives "1", 4 or more gives "0.25", and anything between, such as 2,
    // gives "0.5".
    if (symbolLengthFactor <= 1.0f) return "1";
    return symbolLengthFactor >= 4.0f ? "0.25" : "0.5";
}

const char* runModeName(RunMode mode) {
    switch (mode) {
        case RunMode::Transmitting: return "tx";
        case RunMode::Paused: return "pause";
        case RunMode::Receiving: break;
    }
    // Receiving falls through to "rx", as does any value outside the listed modes.
    return "rx";
}

void reportDecodedCharacter(Station& station, unsigned char c, Squelch squelch) {
    if (squelchClosed(squelch)) {
        // A closed squelch reports the character not at all and only flushes the unfinished line.
        endLine(station);
        return;
    }
    report(station,
           StationEvent(EventKind::Character).withText(std::string(1, static_cast<char>(c))).withNumber(snrDb(station)));
    // The line-end character itself is reported as a character but never added to the line.
    if (c == '\n' || c == '\r' || c == '\b') {
        endLine(station);
        return;
    }
    station.reported.line.push_back(static_cast<char>(c));
    if (station.reported.line.size() >= kLongestLine) endLine(station);
}

void noteSentCharacter(Station& station, unsigned char c) {
    // Past 65536 bytes, further characters of the transmission are dropped without notice.
    if (station.reported.sent.size() < kLongestSent) station.reported.sent.push_back(static_cast<char>(c));
}

void reportSpeedIfChanged(Station& station) {
    const float now = station.modem.symbolLengthFactor;
    // This is an exact float comparison; since the remembered speed starts at the modem's default
    // factor, an unchanged default is never reported.
    if (now == station.reported.speed) return;
    station.reported.speed = now;
    report(station, StationEvent(EventKind::Speed).withDetail(baudName(now)));
}

void reportTransmitStarted(Station& station) {
    station.reported.sent.clear();
    report(station, StationEvent(EventKind::RunMode).withDetail(runModeName(RunMode::Transmitting)));
    report(station, StationEvent(EventKind::TransmitStarted).withText(station.ports.transmitWindow.text()));
}

void reportRunModeChanged(Station& station, RunMode from) {
    const RunMode to = station.flags.runMode;
    // Only leaving Transmitting tells what was sent, and it comes before the new run mode.
    if (from == RunMode::Transmitting) {
        report(station, StationEvent(EventKind::TransmitEnded).withText(station.reported.sent).withDetail(runModeName(to)));
        station.reported.sent.clear();
    }
    report(station, StationEvent(EventKind::RunMode).withDetail(runModeName(to)));
}

void reportDialFrequency(Station& station, std::int64_t hz) {
    // The remembered value starts at -1, so the first frequency learned is always reported.
    if (hz == station.reported.dialHz) return;
    station.reported.dialHz = hz;
    report(station, StationEvent(EventKind::DialFrequency).withNumber(hz));
}

}  // namespace verevav
