/*
 * Turns each station event into one console line: said picks a fixed-width tag and the event's
 * fields by its kind, passing names and texts through printableUtf8, and consoleLine puts the UTC
 * time in front. Character events, and any kind the switch does not name, give an empty string,
 * which consoleLine hands back unchanged so that nothing is printed.
 */
#include "app/headless/console_events.h"

#include "state/windows1252.h"

namespace verevav {
namespace {

// std::to_string keeps the sign, so a value of -7 gives " [snr -7 dB]".
std::string snr(std::int64_t db) { return " [snr " + std::to_string(db) + " dB]"; }

std::string said(const StationEvent& e) {
    switch (e.kind) {
        case EventKind::Character: return {};
        case EventKind::Line: return "rx      " + printableUtf8(e.text) + snr(e.number);
        case EventKind::HeardList: {
            std::string list;
            // The separator goes only between entries, so three items give "a, b, c"; an empty
            // list leaves "heard   " with nothing after it.
            for (const std::string& item : e.items) list += (list.empty() ? "" : ", ") + printableUtf8(item);
            return "heard   " + list;
        }
        case EventKind::Header: return "header  " + printableUtf8(e.callsign) + snr(e.number);
        case EventKind::Message: return "message " + printableUtf8(e.callsign) + ": " + printableUtf8(e.text);
        case EventKind::TransmitStarted: return "tx      " + printableUtf8(e.text);
        case EventKind::TransmitEnded: return "tx end  sent " + printableUtf8(e.text);
        case EventKind::FileReceived:
            return "file    " + printableUtf8(e.callsign) + " sent " + printableUtf8(e.text) + " (" + e.detail + ")";
        case EventKind::AlertReceived: return "ALERT   " + printableUtf8(e.callsign) + ": " + printableUtf8(e.text);
        case EventKind::PictureReceiving:
            return "picture " + printableUtf8(e.callsign) + " sends a picture in mode " + e.detail;
        case EventKind::RunMode: return "mode    " + e.detail;
        case EventKind::Speed: return "speed   " + e.detail + " baud";
        case EventKind::DialFrequency: return "dial    " + std::to_string(e.number) + " Hz";
    }
    // Reached only for a kind value that no case names.
    return {};
}

}  // namespace

std::string consoleLine(const StationEvent& event, const QDateTime& utc) {
    const std::string text = said(event);
    if (text.empty()) return {};
    // toUTC converts a local or offset time first, so the stamp is always UTC, as in "18:30:01 rx
    // ...".
    return utc.toUTC().toString("HH:mm:ss").toStdString() + " " + text;
}

}  // namespace verevav
