#include "selcall/header_detection.h"

#include <algorithm>
#include <cmath>

#include "selcall/crc8.h"
#include "selcall/logs.h"
#include "selcall/message_processing.h"
#include "selcall/selcall_station.h"

namespace verevav {

namespace {

// A message is collected while the squelch is open; a closed squelch ends it.
bool squelchOpen(const SelcallStation& station) { return squelchOpen(squelchOf(station)); }
bool squelchClosed(const SelcallStation& station) { return squelchClosed(squelchOf(station)); }

constexpr int kColonPosition = 20;

// Letters, digits, "/", "_", "`" and the control codes 8, 9 and 10 may stand in a callsign.
bool forbiddenInCallsign(unsigned char c) {
    return (c >= 1 && c <= 7) || (c >= 11 && c <= 46) || (c >= 58 && c <= 64) || (c >= 91 && c <= 94) || c >= 123;
}

// The callsign before the colon: back to the last line feed (kept), or the
// whole history before the colon when there is none.
std::string captureCallsign(const RxHistory& history) {
    int k = kColonPosition;
    while (k > 0 && history.chars[static_cast<std::size_t>(k)] != '\n') --k;
    return std::string(history.chars.data() + k, history.chars.data() + kColonPosition);
}

void markHeard(SelcallStation& station, const std::string& captured) {
    station.ports.ui.showPicture(kActiveButton, "IMG_BITMAP_SELCAL_GREEN");
    station.selcall.heardLine = heardRecord(captured, station.ports.clock.localTime(), station.selcall.snrAtLastChar);
    appendRecord(station.paths.heardLog, station.selcall.heardLine);
}

// Returns false when the captured callsign holds a forbidden character: the
// protocol then does nothing more for this character.
bool searchHeader(SelcallStation& station) {
    SelcallState& s = station.selcall;
    const RxHistory& history = station.receiver.rxHistory;
    const std::string captured = captureCallsign(history);
    for (char c : captured)
        if (forbiddenInCallsign(static_cast<unsigned char>(c))) return false;  // the zero padding to 20 bytes is always allowed
    s.senderCallsign = captured;
    s.senderCrc = crc8(captured, 1);
    if (crc8Hex(s.senderCrc) != history.view().substr(21, 2)) return true;

    s.headerSeen = true;
    const bool active = station.flags.activeMode;
    if (active) markHeard(station, captured);
    std::erase_if(s.senderCallsign, [](char c) { return c == '\n' || c == '\r'; });
    station.ports.events.report(
        StationEvent(EventKind::Header).from(s.senderCallsign).withNumber(std::lround(s.snrAtLastChar)));
    if (active && station.heardList.add(s.senderCallsign)) {
        station.ports.ui.heardListChanged(station.heardList.items);
        station.ports.events.report(StationEvent(EventKind::HeardList).withItems(station.heardList.items));
    }
    return true;
}

void closeMessage(SelcallStation& station) {
    SelcallState& s = station.selcall;
    s.collecting = false;
    s.endMarkSeen = false;
    processMessage(station);  // what it shows comes in the colour of protocol output
    s.messageText.clear();
    if (station.flags.activeMode) station.ports.ui.showPicture(kActiveButton, "IMG_BITMAP_SELCAL_ON");
    s.headerSeen = false;
    if (squelchClosed(station)) station.peakLog.peakCount = 0;
}

void emergencySave(SelcallStation& station) {
    const auto path = station.paths.sharedFolder / "emergency.enc.RS";
    writeRawFile(station.peakLog, path);
    station.lastFilePath = path.string();
    station.selcall.collecting = false;
    station.peakLog.clear();
    clickControl(station.clicks, kSaveButton);
    station.selcall.messageText.clear();
}

}  // namespace

void onDecodedCharacter(SelcallStation& station, char c) {
    SelcallState& s = station.selcall;
    s.snrAtLastChar = station.receiver.decoder.snr;
    s.snrReport = snrReportText(s.snrAtLastChar);

    if (!s.headerSeen && station.receiver.rxHistory.chars[kColonPosition] == ':' && !searchHeader(station)) return;

    if ((s.headerSeen && squelchOpen(station)) || station.flags.emergencySave) {
        s.collect(c);
        s.collecting = true;
    }
    if (c == ' ') s.endMarkSeen = false;
    if (c == '\b') s.endMarkSeen = true;
    if (station.flags.emergencySave && (squelchClosed(station) || s.endMarkSeen)) emergencySave(station);
    if ((squelchClosed(station) && s.headerSeen) || s.endMarkSeen) closeMessage(station);
    else if (squelchClosed(station)) station.peakLog.peakCount = 0;
}

void onReceiveBlock(SelcallStation& station) {
    if (station.selcall.collecting) station.peakLog.append(station.receiver.decoder.peakBin);
}

void betweenReceiveBlocks(SelcallStation& station) {
    if (squelchClosed(station)) station.peakLog.peakCount = 0;
}

}  // namespace verevav
