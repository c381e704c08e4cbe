#pragma once
// What happens at the station, told as it happens to whoever listens: the
// local API's clients, the headless station's console, a test. The core
// reports each event once, in the order it happened, on the station's
// thread; a listener stamps the time and must not call back into the station.
// Text is Windows-1252 bytes, as everywhere in the core.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace verevav {

enum class EventKind {
    Character,        // text: one decoded character (squelch open); number: snr in dB
    Line,             // text: a decoded line, without its end; number: snr in dB at its end
    HeardList,        // items: the heard list as it is now
    Header,           // callsign: a call header recognised from this station; number: snr in dB
    Message,          // callsign: sender; text: a whole received message, header to end mark
    TransmitStarted,  // text: the framed text in the transmit window when it started
    TransmitEnded,    // text: the characters the transmitter took; detail: "rx" or "pause"
    FileReceived,     // callsign: sender; text: the file's name; detail: its path
    AlertReceived,    // callsign: sender; text: the alert's text
    PictureReceiving, // callsign: sender; detail: the mode letter (S, L, F, V)
    RunMode,          // detail: "rx", "tx" or "pause"
    Speed,            // detail: "1", "0.5" or "0.25" (baud)
    DialFrequency,    // number: the radio's dial frequency in Hz
};

struct StationEvent {
    explicit StationEvent(EventKind eventKind) : kind(eventKind) {}
    StationEvent& withText(std::string value) { text = std::move(value); return *this; }
    StationEvent& from(std::string value) { callsign = std::move(value); return *this; }
    StationEvent& withDetail(std::string value) { detail = std::move(value); return *this; }
    StationEvent& withItems(std::vector<std::string> value) { items = std::move(value); return *this; }
    StationEvent& withNumber(std::int64_t value) { number = value; return *this; }

    EventKind kind;
    std::string text;
    std::string callsign;
    std::string detail;
    std::vector<std::string> items;
    std::int64_t number = 0;
};

class StationEvents {
public:
    virtual ~StationEvents() = default;
    virtual void report(const StationEvent& event) = 0;
};

// Nobody listens: the offline tool, the fuzzers.
class NoStationEvents final : public StationEvents {
public:
    void report(const StationEvent&) override {}
};

}  // namespace verevav
