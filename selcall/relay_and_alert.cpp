/*
 * Queues relayed text and alert acknowledgements in the transmit window for the reply timer, and
 * shows incoming alerts. Each queueing step stops the reply timer before typing and starts it
 * again afterwards, so the new delay replaces any pending one.
 */
#include "selcall/relay_and_alert.h"

#include <cstdio>
#include <string>

#include "selcall/message_processing.h"
#include "selcall/selcall_station.h"

namespace verevav {

void relay(SelcallStation& station, std::string_view text, int delayMs) {
    station.ports.timers.stop(kReplyTimer);
    station.ports.transmitWindow.insertAtCaret(text);
    station.ports.timers.start(kReplyTimer, delayMs);
}

std::string alertWindowText(const AlertRecord& alert, const LocalTime& t) {
    char when[48];
    std::snprintf(when, sizeof when, "%s %02d/%02d/%02d, %02d:%02d, ", "At", t.day, t.month, t.year, t.hour, t.minute);
    return when + alert.alertSender + " sent:" + alert.alertText;
}

void alert(SelcallStation& station, std::string_view text) {
    showReceived(station, text);
    AlertRecord record;
    // The sender is capped at 20 characters and the text at 1023, which keeps the record and the
    // window text bounded.
    record.alertSender = station.selcall.senderCallsign.substr(0, 20);
    record.alertText = std::string(text.substr(0, 1023));
    station.ports.events.report(StationEvent(EventKind::AlertReceived).withText(record.alertText).from(record.alertSender));
    station.ports.ui.beep(800, 1500);
    station.ports.ui.openAlert(record, alertWindowText(record, station.ports.clock.localTime()));
}

void onAlertClosed(SelcallStation& station, const AlertRecord& alert) {
    station.ports.timers.stop(kReplyTimer);
    // Unlike a relay, the acknowledgement is addressed to the alert's sender, whose callsign is
    // typed first.
    station.ports.transmitWindow.insertAtCaret(alert.alertSender);
    station.ports.transmitWindow.insertAtCaret(" Alert ack");
    station.ports.timers.start(kReplyTimer, alertAckDelay(station));
}

}  // namespace verevav
