/*
 * Carries out the operator's button and menu actions on a Station. Each action changes flags in
 * station.flags or the protocol records, shows the button's new picture through the UI port, and
 * starts or stops timers in the station's timer table. SAVE, SOUND and MSG_RX do nothing while
 * active mode is off. Turning active mode off clears their flags and pictures, so they begin off
 * when it comes back on. Other actions put canned text at the caret, rename the heard log on disk,
 * or pause the station before a screen's text is selected.
 */
#include "station/operator_actions.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "selcall/listings.h"
#include "selcall/transmit_scheduling.h"
#include "station/run_mode.h"
#include "station/station.h"

namespace verevav {

void toggleActiveMode(Station& station) {
    // Switching on is left to switchActiveModeOn, which is given only the protocol. This function
    // sets the flags itself only when switching off.
    if (!station.flags.activeMode) {
        switchActiveModeOn(station.protocol);
        return;
    }
    station.flags.activeMode = false;
    StationUi& ui = station.ports.ui;
    ui.showPicture(kActiveButton, "IMG_BITMAP_SELCAL_OFF");
    ui.showPicture(kSaveButton, "IMG_BITMAP_SAVE_OFF");
    ui.showPicture(kSoundButton, "IMG_BITMAP_SOUND_OFF");
    ui.showPicture(kMsgRxButton, "IMG_BITMAP_MSGRX_OFF");
    // The sounding timer is stopped together with soundingActive, so it cannot fire after sounding
    // was turned off.
    station.ports.timers.stop(kSoundingTimer);
    station.flags.soundingActive = false;
    station.flags.emergencySave = false;
    station.flags.messageToggle = false;
    station.protocol.selcall.headerSeen = false;
}

void toggleEmergencySave(Station& station) {
    if (!station.flags.activeMode) return;
    station.flags.emergencySave = !station.flags.emergencySave;
    station.ports.ui.showPicture(kSaveButton, station.flags.emergencySave ? "IMG_BITMAP_SAVE_ON" : "IMG_BITMAP_SAVE_OFF");
}

void toggleSounding(Station& station) {
    if (!station.flags.activeMode) return;
    if (station.flags.soundingActive) {
        station.flags.soundingActive = false;
        station.ports.ui.showPicture(kSoundButton, "IMG_BITMAP_SOUND_OFF");
        station.ports.timers.stop(kSoundingTimer);
        return;
    }
    station.flags.soundingActive = true;
    // The order is: the sounding text is inserted, the window focused, and a TX click queued. The
    // timer is then restarted with soundingIntervalMs so the sounding repeats.
    insertSoundingText(station.protocol);
    station.ports.ui.focusTransmitWindow();
    station.ports.ui.showPicture(kSoundButton, "IMG_BITMAP_SOUND_ON");
    clickControl(station.clicks, kTxButton);
    station.ports.timers.start(kSoundingTimer, station.flags.soundingIntervalMs);
}

void toggleMessageButton(Station& station) {
    if (!station.flags.activeMode) return;
    station.flags.messageToggle = !station.flags.messageToggle;
    // Presses alternate. A press that sets messageToggle shows the button off and opens the last
    // received file, or the working folder when no file path is known. The next press only shows
    // it on.
    if (station.flags.messageToggle) {
        station.ports.ui.showPicture(kMsgRxButton, "IMG_BITMAP_MSGRX_OFF");
        if (station.protocol.lastFilePath.empty()) station.ports.ui.openFolder(station.paths.workingFolder.string());
        else station.ports.ui.showReceivedFile(station.protocol.lastFilePath);
    } else {
        station.ports.ui.showPicture(kMsgRxButton, "IMG_BITMAP_MSGRX_ON");
    }
}

namespace {

// QTC and QTH: a blank and the canned text at the caret, the button lit for 100 ms.
void insertCannedText(Station& station, int button, const char* onPicture, const std::string& text) {
    station.ports.ui.showPicture(button, onPicture);
    // The 100 ms timer belongs to kButtonResetTimer. The leading blank keeps the canned text apart
    // from what stands before the caret.
    station.ports.timers.start(kButtonResetTimer, 100);
    station.ports.transmitWindow.insertAtCaret(" " + text);
    station.ports.ui.focusTransmitWindow();
}

}  // namespace

void sendQtc(Station& station) {
    insertCannedText(station, kQtcButton, "IMG_BITMAP_QTC_ON", station.profile.qtcMessage);
}

void sendQth(Station& station) { insertCannedText(station, kQthButton, "IMG_BITMAP_QTH_ON", station.profile.qth); }

void toggleNotchAt(Station& station, int index) {
    static constexpr const char* kColours[] = {"GREEN", "BLUE", "RED"};
    // index must be 0 to 2, since it picks the notch, the colour name and the button. For example,
    // index 1 flips the second notch and shows IMG_BITMAP_BLUE_NOTCH_ON or _OFF on button 4702.
    NotchFilter& notch = station.receiver->notches[static_cast<std::size_t>(index)];
    notch.notchOn = !notch.notchOn;
    station.ports.ui.showPicture(4701 + index, std::string("IMG_BITMAP_") + kColours[index] +
                                                   (notch.notchOn ? "_NOTCH_ON" : "_NOTCH_OFF"));
}

void renameHeardLog(Station& station) {
    const LocalTime now = station.ports.clock.localTime();
    char name[96];
    // The time comes from the station clock and is used only to the minute. A second rename within
    // the same minute therefore finds the name taken and does nothing.
    std::snprintf(name, sizeof name, "Heardlog_%02d_%02d_%02d_%02d_%02d.txt", now.year, now.month, now.day, now.hour,
                  now.minute);
    const std::filesystem::path& log = station.paths.heardLog;
    const std::filesystem::path renamed = log.parent_path() / name;
    // A link fails when the name is taken, so an earlier renamed log is never replaced.
    if (::link(log.c_str(), renamed.c_str()) != 0) return;
    // If the old name cannot be removed, the new link is removed again, so the log does not stay
    // under two names and no message is shown.
    if (::unlink(log.c_str()) != 0) {
        ::unlink(renamed.c_str());
        return;
    }
    station.ports.ui.showInformation(kHeardLogRenamedText, kHeardLogRenamedCaption);
}

void refreshListingsUnlessNocall(Station& station) {
    if (!isNocall(station.profile.callsign)) refreshListings(station.protocol);
}

void selectAllReceived(Station& station) {
    pause(station);
    station.ports.receiveScreen.selectAll();
}

void selectAllMonitored(Station& station) {
    pause(station);
    station.ports.monitorScreen.selectAll();
}

}  // namespace verevav
