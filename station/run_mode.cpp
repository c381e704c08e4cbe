/*
 * Switches the station between receiving, transmitting and pausing, and drains the click queue
 * that drives these switches. Each switch returns at once when the station is already in that
 * mode; otherwise it sets the button pictures and run mode, then the audio streams, radio keying
 * and timers. The transmit limit handler queues an RX click instead of calling startReceiver
 * itself.
 */
#include "station/run_mode.h"

#include <string>

#include "station/call_frame.h"
#include "station/commands.h"
#include "station/event_report.h"
#include "station/station.h"

namespace verevav {

bool busyCheck(const Station& station) { return squelchOpen(squelchOf(*station.receiver, station.modem)); }

void runQueuedClicks(Station& station) {
    // A command may queue further clicks; they run in turn.
    std::deque<int>& queued = station.clicks.commands;
    // The deque is checked again on every pass, so clicks that runCommand queues are run in this
    // same call, after those already waiting.
    while (!queued.empty()) {
        const int command = queued.front();
        queued.pop_front();
        runCommand(station, command);
        reportSpeedIfChanged(station);  // a speed chosen from the menu
    }
}

namespace {

void showRunMode(Station& station, bool tx, bool rx, bool paused) {
    StationUi& ui = station.ports.ui;
    ui.showPicture(kTxButton, tx ? "IMG_BITMAP_TX_ON" : "IMG_BITMAP_TX_OFF");
    ui.showPicture(kRxButton, rx ? "IMG_BITMAP_RX_ON" : "IMG_BITMAP_RX_OFF");
    ui.showPicture(kPauseButton, paused ? "IMG_BITMAP_PAUSE_ON" : "IMG_BITMAP_PAUSE_OFF");
}

}  // namespace

void startTransmitter(Station& station) {
    if (station.flags.runMode == RunMode::Transmitting) return;
    // A busy channel refuses TX only while txInhibit is set; without it a transmission starts even
    // with the squelch open.
    if (busyCheck(station) && station.flags.txInhibit) return;
    showRunMode(station, true, false, false);
    station.flags.runMode = RunMode::Transmitting;
    // Each transmission gets a new number; the pump compares it with the number its queued audio
    // belongs to, to tell a new transmission from an ended one.
    ++station.transmissions;

    TransmitText& window = station.ports.transmitWindow;
    const bool active = station.flags.activeMode;
    // The window's current text is framed by the call header and trailer in place, so the caret
    // then sits after the trailer.
    window.replace(callHeaderPrefix(station.profile.callsign, active, station.flags.suppressCallsign) + window.text() +
                   callFrameTrailer(active));
    window.caretToEnd();
    station.ports.ui.focusTransmitWindow();

    reportTransmitStarted(station);

    station.ports.audio.startTransmit();
    station.ports.audio.stopReceive();
    station.ports.radio.keyRadio();
    station.ports.timers.stop(kWaterfallTimer);
    // A limit of zero or less starts no limit timer; the timer is given milliseconds.
    if (station.transmitLimitSeconds > 0) station.ports.timers.start(kTransmitLimitTimer, station.transmitLimitSeconds * 1000);
}

void startReceiver(Station& station) {
    if (station.flags.runMode == RunMode::Receiving) return;
    showRunMode(station, false, true, false);
    station.ports.ui.showPicture(kSaveButton, "IMG_BITMAP_SAVE_OFF");
    // The mode being left is kept so the report can be given both the old and the new mode.
    const RunMode from = station.flags.runMode;
    station.flags.runMode = RunMode::Receiving;
    reportRunModeChanged(station, from);
    station.flags.emergencySave = false;
    station.ports.ui.focusTransmitWindow();
    // The streams themselves keep the 50 ms between stopping one and starting the other.
    station.ports.audio.stopTransmit();
    station.ports.audio.startReceive();
    station.ports.radio.unkeyRadio();
    station.ports.timers.stop(kTransmitLimitTimer);
    station.ports.timers.start(kWaterfallTimer, station.waterfallIntervalMs);
}

void pause(Station& station) {
    if (station.flags.runMode == RunMode::Paused) return;
    showRunMode(station, false, false, true);
    station.ports.ui.showPicture(kSaveButton, "IMG_BITMAP_SAVE_OFF");
    const RunMode from = station.flags.runMode;
    station.flags.runMode = RunMode::Paused;
    reportRunModeChanged(station, from);
    station.flags.emergencySave = false;
    station.ports.ui.focusTransmitWindow();
    station.ports.audio.stopReceive();
    station.ports.audio.stopTransmit();
    station.ports.radio.unkeyRadio();
    station.ports.timers.stop(kTransmitLimitTimer);
    station.ports.timers.stop(kWaterfallTimer);
}

void transmitLimitReached(Station& station) {
    // The timer is stopped before the mode check, so it is stopped even when the station has
    // already left transmitting.
    station.ports.timers.stop(kTransmitLimitTimer);
    if (station.flags.runMode != RunMode::Transmitting) return;
    clickControl(station.clicks, kRxButton);
    station.ports.ui.showWarning("The transmission was ended after " + std::to_string(station.transmitLimitSeconds) +
                                     " s, the longest one may last (transmit_limit_seconds in verevav.ini). "
                                     "The radio is unkeyed and the station receives.",
                                 kTransmitLimitCaption);
}

}  // namespace verevav
