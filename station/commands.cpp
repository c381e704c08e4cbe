#include "station/commands.h"

#include <fstream>
#include <iterator>
#include <string>

#include "selcall/listings.h"
#include "selcall/transmit_scheduling.h"
#include "station/own_settings.h"
#include "station/run_mode.h"
#include "station/station.h"

namespace verevav {

void callsignChanged(Station& station) {
    setListingNames(station.paths, station.profile.callsign, false);
    refreshListings(station.protocol);
}

namespace {

void toggleActiveMode(Station& station) {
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
    station.ports.timers.stop(kSoundingTimer);
    station.flags.soundingActive = false;
    station.flags.emergencySave = false;
    station.flags.messageToggle = false;
    station.protocol.selcall.headerSeen = false;
}

// QTC and QTH: a blank and the canned text at the caret, the button lit for 100 ms.
void insertCannedText(Station& station, int button, const char* onPicture, const std::string& text) {
    station.ports.ui.showPicture(button, onPicture);
    station.ports.timers.start(kButtonResetTimer, 100);
    station.ports.transmitWindow.insertAtCaret(" " + text);
    station.ports.ui.focusTransmitWindow();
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
    insertSoundingText(station.protocol);
    station.ports.ui.focusTransmitWindow();
    station.ports.ui.showPicture(kSoundButton, "IMG_BITMAP_SOUND_ON");
    clickControl(station.clicks, kTxButton);
    station.ports.timers.start(kSoundingTimer, station.flags.soundingIntervalMs);
}

void toggleMessageButton(Station& station) {
    if (!station.flags.activeMode) return;
    station.flags.messageToggle = !station.flags.messageToggle;
    if (station.flags.messageToggle) {
        station.ports.ui.showPicture(kMsgRxButton, "IMG_BITMAP_MSGRX_OFF");
        if (station.protocol.lastFilePath.empty()) station.ports.ui.openFolder(station.paths.workingFolder.string());
        else station.ports.ui.showReceivedFile(station.protocol.lastFilePath);
    } else {
        station.ports.ui.showPicture(kMsgRxButton, "IMG_BITMAP_MSGRX_ON");
    }
}

// Notch buttons 4701 to 4703: notch 1 green, 2 blue, 3 red.
void toggleNotch(Station& station, int index) {
    static constexpr const char* kColours[] = {"GREEN", "BLUE", "RED"};
    NotchFilter& notch = station.receiver->notches[static_cast<std::size_t>(index)];
    notch.notchOn = !notch.notchOn;
    station.ports.ui.showPicture(4701 + index, std::string("IMG_BITMAP_") + kColours[index] +
                                                   (notch.notchOn ? "_NOTCH_ON" : "_NOTCH_OFF"));
}

const char* commandCharacter(int command) {
    switch (command) {
        case 4500: return "?";
        case 4501: return "$";
        case 4502: return "@";
        case 4503: return "&";
        case 4504: return "^";
        case 4505: return "<";
        case 4506: return ">";
        case 4507: return "#";
        case 4508: return "+";
        case 4509: return "|";
        case 4511: return "!";
        case 4512: return "~";
        case 4513: return "_";
        case 4514: return "*";
        default: return nullptr;
    }
}

// Menu settings: each sets its record; the shell follows with the check marks.
bool runSettingCommand(Station& station, int command) {
    ShellFlags& f = station.flags;
    ModemConfig& m = station.modem;
    switch (command) {
        case 220: f.soundingTextOn = !f.soundingTextOn; break;
        case 229: f.txInhibit = !f.txInhibit; break;
        case 230: f.suppressCallsign = !f.suppressCallsign; break;
        case 325: f.soundingIntervalMs = 60000; break;
        case 326: f.soundingIntervalMs = 600000; break;
        case 327: f.soundingIntervalMs = 1800000; break;
        case 409: m.agcMode = AgcMode::Off; break;
        case 410: m.agcMode = AgcMode::Fast; break;
        case 411: m.agcMode = AgcMode::Slow; break;
        case 412:
        case 413:
            station.waterfallIntervalMs = command == 412 ? 50 : 100;
            station.ports.timers.stop(kWaterfallTimer);
            station.ports.timers.start(kWaterfallTimer, station.waterfallIntervalMs);
            break;
        case 440: m.hitParadeCount = 3; break;
        case 441: m.hitParadeCount = 6; break;
        case 445: m.symbolLengthFactor = 1.0f; break;
        case 446: m.symbolLengthFactor = 2.0f; break;
        case 447: m.symbolLengthFactor = 4.0f; break;
        case 449: m.toneSpacing = 3; break;
        case 450: m.toneSpacing = 4; break;
        case 418: f.symbolMarker = true; break;
        case 419: f.symbolMarker = false; break;
        case 451: f.waterfallBlue = true; break;
        case 452: f.waterfallBlue = false; break;
        case 453: f.textColourOn = true; break;
        case 454: f.textColourOn = false; break;
        case 460: f.timestampOn = true; break;
        case 461: f.timestampOn = false; break;
        case 480: f.replyRetries = 10; break;
        case 481: f.replyRetries = 20; break;
        case 482: f.replyRetries = 100; break;
        case 4100: m.averagingFast = true; break;
        case 4101: m.averagingFast = false; break;
        case kStandardReceiverItem:
        case kDeepReceiverItem:
            // The program's own choice, kept in its own settings file.
            m.receiver = command == kDeepReceiverItem ? ReceiverKind::Deep : ReceiverKind::Standard;
            changeOwnSettings(ownSettingsFile(station.paths.workingFolder),
                              [&m](OwnSettings& own) { own.receiver = m.receiver; });
            break;
        default: return false;
    }
    station.ports.ui.settingsChanged();
    return true;
}

}  // namespace

void runCommand(Station& station, int command) {
    if (runSettingCommand(station, command)) return;
    if (const char* text = commandCharacter(command)) {
        if (!station.flags.pictureSending) insertAtCaretThenEnd(station.ports.transmitWindow, text);
        return;
    }
    switch (command) {
        case kTxButton: startTransmitter(station); break;
        case kRxButton: startReceiver(station); break;
        case kPauseButton: pause(station); break;
        case kQtcButton: insertCannedText(station, kQtcButton, "IMG_BITMAP_QTC_ON", station.profile.qtcMessage); break;
        case kQthButton: insertCannedText(station, kQthButton, "IMG_BITMAP_QTH_ON", station.profile.qth); break;
        case kActiveButton: toggleActiveMode(station); break;
        case kSaveButton: toggleEmergencySave(station); break;
        case kSoundButton: toggleSounding(station); break;
        case kMsgRxButton: toggleMessageButton(station); break;
        case 223:
            if (!isNocall(station.profile.callsign)) refreshListings(station.protocol);
            break;
        case 4050: callsignChanged(station); break;
        case 4701:
        case 4702:
        case 4703: toggleNotch(station, command - 4701); break;
        default: break;
    }
}

int popupCommandFor(char character) {
    for (int id = 4500; id <= 4514; ++id)
        if (const char* text = commandCharacter(id); text && *text == character) return id;
    return 0;
}

void selectHeardListItem(Station& station, int index) {
    if (station.flags.pictureSending) return;
    if (index < 0 || index >= static_cast<int>(station.protocol.heardList.items.size())) return;
    const std::string& item = station.protocol.heardList.items[static_cast<std::size_t>(index)];
    if (item.empty()) return;
    station.ports.transmitWindow.insertAtCaret(item);
    station.ports.ui.focusTransmitWindow();
    station.ports.transmitWindow.caretToEnd();
}

}  // namespace verevav
