#include "selcall/message_processing.h"

#include <array>
#include <cstdio>

#include "selcall/crc8.h"
#include "selcall/file_transfer.h"
#include "selcall/logs.h"
#include "selcall/relay_and_alert.h"
#include "selcall/selcall_station.h"

namespace verevav {
namespace {

// The message as received: the text after the header digit up to the end mark.
struct Message {
    std::string text;      // T
    std::uint8_t contentCrc = 0;

    // T[i], or 0 past its end (as the zero-filled message buffer reads).
    char at(std::size_t i) const { return i < text.size() ? text[i] : '\0'; }
    std::string_view from(std::size_t i) const {
        return i < text.size() ? std::string_view(text).substr(i) : std::string_view();
    }
};

std::uint8_t crcOfContent(const std::string& t) {
    std::array<char, 8> bytes{};
    for (std::size_t i = 0; i < 8; ++i) bytes[i] = i + 1 < t.size() ? t[i + 1] : '\0';
    return crc8(std::string_view(bytes.data(), bytes.size()));
}

// T runs from position 1 of the collected text (after the header's last
// digit) up to the end mark's backspace.
Message receivedMessage(const SelcallStation& station) {
    const std::string& buffer = station.selcall.messageText;
    Message m;
    if (buffer.size() > 1) {
        const std::size_t endMark = buffer.find('\b', 1);
        m.text = buffer.substr(1, endMark == std::string::npos ? std::string::npos : endMark - 1);
    }
    m.contentCrc = crcOfContent(m.text);
    return m;
}

// Message log and, for a locator sounding, spot log.
void logMessage(SelcallStation& station, Message& m) {
    SelcallState& s = station.selcall;
    if (s.heardLine.find(',') != std::string::npos) {
        appendRecord(station.paths.messageLog, s.heardLine + "," + m.text);
        station.ports.ui.recordLogged(ReceivedLog::Message, s.heardLine);
    }
    if (m.at(9) != '\0' && m.text.substr(9, 2) == crc8Hex(m.contentCrc)) {
        m.text.resize(9);
        appendRecord(station.paths.spotLog, s.heardLine + "," + m.text);
        station.ports.ui.recordLogged(ReceivedLog::Spot, s.heardLine);
    }
    s.heardLine.clear();
}

// Start of the last address word in T: the own callsign, "cqcqcq" or "allcall".
std::size_t lastAddress(const SelcallStation& station, const std::string& t) {
    std::size_t last = std::string::npos;
    for (std::string_view word : {std::string_view(station.profile.callsign), std::string_view("cqcqcq"), std::string_view("allcall")}) {
        if (word.empty()) continue;  // a station without a callsign answers to none
        const std::size_t at = t.rfind(word);
        if (at != std::string::npos && (last == std::string::npos || at > last)) last = at;
    }
    return last;
}

void show(SelcallStation& station, const Message& m, std::size_t from) { showReceived(station, m.from(from)); }

// Speed one step up (">") or down ("<"), and the text that reports it.
std::string changeSpeed(SelcallStation& station, bool faster) {
    float& factor = station.modem.symbolLengthFactor;
    if (faster) factor = factor >= 4.0f ? 2.0f : 1.0f;
    else factor = factor <= 1.0f ? 2.0f : 4.0f;
    station.ports.ui.settingsChanged();
    return factor == 1.0f ? " 1 baud" : factor == 2.0f ? " 0.5 baud" : " 0.25 baud";
}

std::string squelchReport(const SelcallStation& station) {
    char text[48];
    std::snprintf(text, sizeof text, " squelch=%d%s", static_cast<int>((415 - station.modem.squelchThreshold) / 2.7 - 15), " dB");
    return text;
}

std::string heardListReport(const SelcallStation& station) {
    std::string text = " Heard \n";
    for (std::size_t i = 1; i < station.heardList.items.size(); ++i) text += station.heardList.items[i] + "\n";
    return text;
}

// The command table. Returns false when c is no command.
bool runCommandCharacter(SelcallStation& station, const Message& m, char c, std::size_t afterCommand) {
    std::string reply;
    switch (c) {
        case '>': reply = changeSpeed(station, true); break;
        case '<': reply = changeSpeed(station, false); break;
        case '?': reply = station.selcall.snrReport; break;
        case '_': reply = squelchReport(station); break;
        case '^': reply = kProgramTitle; break;
        case '@': reply = " " + station.profile.qth; break;
        case '&': reply = " " + station.profile.qtcMessage; break;
        case '$': reply = heardListReport(station); break;
        case '!': relay(station, m.from(afterCommand), crcDelay(station)); return true;
        case '~': relay(station, m.from(afterCommand), relayDelay(station)); return true;
        default: return false;
    }
    queueReply(station, reply, crcDelay(station));
    show(station, m, afterCommand);
    return true;
}

// A picture announcement: open the receiver in the announced mode.
void pictureAnnouncement(SelcallStation& station, const Message& m, std::size_t p, std::size_t l) {
    const char x = m.at(p + l + 2);
    const char y = m.at(p + 9);
    for (char letter : {'S', 'L', 'F', 'V'}) {  // tested in this order
        if (x == letter || y == letter) {
            // The announced mode alone: a flag left over from a Start/Stop
            // button must not give the window another mode's size.
            const PictureMode mode = *pictureModeFromLetter(letter);
            PictureRecords& picture = station.picture;
            picture.modes = pictureModeFlags(mode);
            if (!picture.receiver) picture.receiver = std::make_unique<PictureReceiver>();
            openPictureReceiver(*picture.receiver, picture.modes);
            picture.receiveWindowOpen = true;
            station.ports.ui.openPictureReceiver(mode);
            station.ports.events.report(
                StationEvent(EventKind::PictureReceiving).from(station.selcall.senderCallsign).withDetail(std::string(1, letter)));
            return;
        }
    }
    insertAtCaretThenEnd(station.ports.transmitWindow, station.selcall.senderCallsign);
    station.ports.transmitWindow.insertAtCaret(" Webcam not available");
    station.ports.timers.start(kReplyTimer, randomDelay(station));
}

}  // namespace

int crcDelay(const SelcallStation& station) { return 10 * (station.selcall.senderCrc + station.selcall.contentCrc) + 500; }

int relayDelay(const SelcallStation& station) { return 10 * (station.selcall.senderCrc + station.selcall.contentCrc) + 12000; }

int randomDelay(SelcallStation& station) { return 500 + static_cast<int>(station.ports.random.next() % 3000); }

int alertAckDelay(SelcallStation& station) { return 1000 + static_cast<int>(station.ports.random.next() % 1000); }

void queueReply(SelcallStation& station, std::string_view text, int delayMs) {
    station.ports.timers.stop(kReplyTimer);
    station.ports.transmitWindow.insertAtCaret(station.selcall.senderCallsign);
    station.ports.transmitWindow.insertAtCaret(text);
    station.ports.timers.start(kReplyTimer, delayMs);
}

void showReceived(SelcallStation& station, std::string_view text) {
    station.ports.receiveScreen.append("\n" + station.selcall.senderCallsign + ":" + std::string(text),
                                       textColour(station.flags, kProtocolColour));
}

void processMessage(SelcallStation& station) {
    Message m = receivedMessage(station);
    station.selcall.contentCrc = m.contentCrc;
    if (station.selcall.headerSeen)
        station.ports.events.report(StationEvent(EventKind::Message).withText(m.text).from(station.selcall.senderCallsign));
    logMessage(station, m);

    const std::size_t p = lastAddress(station, m.text);
    if (p == std::string::npos) return;
    const std::string& own = station.profile.callsign;
    const std::size_t l = own.size();
    const char c = m.at(p + l);

    if (c == '*') {
        switchActiveModeOn(station);
        queueReply(station, " Active", crcDelay(station));
        show(station, m, p + l + 1);
        return;
    }
    if (!station.flags.activeMode) return;

    const bool startsWithOwn = l > 0 && m.text.compare(0, l, own) == 0;
    if (startsWithOwn && m.at(l + 1) == 'H') {
        show(station, m, l + 1);  // a heard-list answer, from "Heard" on
    } else if (startsWithOwn && m.at(l) == ' ') {
        show(station, m, p + l + 1);
        return;
    }
    if (c == '|') {
        alert(station, m.from(p + l + 1));
        return;
    }
    const std::string_view fromAddress = m.from(p);
    if (fromAddress.find("allcall ") != std::string_view::npos) {
        show(station, m, p + 7);
        return;
    }
    if (fromAddress.find("cqcqcq ") != std::string_view::npos) {
        show(station, m, p);
        return;
    }
    // An announcement follows the address: "%" right after the callsign, or
    // after "allcall". Only for "allcall" is the seventh character tested: for
    // a five-letter callsign it is the "%" of a picture request ("G0BBB+[%S").
    if (c == '%' || (fromAddress.starts_with("allcall") && m.at(p + 7) == '%')) {
        pictureAnnouncement(station, m, p, l);
        return;
    }
    if (station.ports.transmitWindow.length() != 0) return;  // busy with something else: no answer
    if (startsWithOwn && m.at(l) == '#') {
        fileReceipt(station, m.from(l + 1));
        return;
    }
    if (startsWithOwn && m.at(l) == '+') {
        fileRequest(station, m.from(l + 1));
        return;
    }
    if (runCommandCharacter(station, m, c, p + l + 1)) return;
    if (m.text.find("allcall#") != std::string::npos && m.at(8) == '[') fileReceipt(station, m.from(8));
}

}  // namespace verevav
