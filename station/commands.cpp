#include "station/commands.h"

#include <algorithm>
#include <type_traits>

#include "state/regular_file.h"
#include "station/operator_actions.h"
#include "station/own_settings.h"
#include "station/run_mode.h"
#include "station/station.h"

namespace verevav {

void callsignChanged(Station& station) {
    setListingNames(station.paths, station.profile.callsign, false);
    refreshListings(station.protocol);
}

namespace {

// A setting of the menus lives in one of three records; a pointer to its
// member finds it in the station.
template <typename Member>
struct MemberOf;
template <typename Record, typename Value>
struct MemberOf<Value Record::*> {
    using RecordType = Record;
};

template <auto Field, typename S>
auto& fieldOf(S& station) {
    using Record = typename MemberOf<decltype(Field)>::RecordType;
    if constexpr (std::is_same_v<Record, ShellFlags>) return station.flags.*Field;
    else if constexpr (std::is_same_v<Record, ModemConfig>) return station.modem.*Field;
    else return station.*Field;
}

// Menu settings: each sets its record and the shell follows with the check
// marks; each item is checked while its record holds its value.
template <auto Field, auto Value>
void choose(Station& station) {
    auto& field = fieldOf<Field>(station);
    field = static_cast<std::remove_reference_t<decltype(field)>>(Value);
    station.ports.ui.settingsChanged();
}
template <auto Field, auto Value>
bool chosen(const Station& station) {
    const auto& field = fieldOf<Field>(station);
    return field == static_cast<std::remove_cvref_t<decltype(field)>>(Value);
}
template <auto Field>
void flip(Station& station) {
    fieldOf<Field>(station) = !fieldOf<Field>(station);
    station.ports.ui.settingsChanged();
}
template <auto Field>
bool isOn(const Station& station) {
    return fieldOf<Field>(station);
}

template <auto Field, auto Value>
constexpr OperatorAction option(int id) {
    return {id, ActionPlace::Menu, choose<Field, Value>, chosen<Field, Value>};
}
template <auto Field>
constexpr OperatorAction toggle(int id) {
    return {id, ActionPlace::Menu, flip<Field>, isOn<Field>};
}

// Timer 3 starts again at once with the new interval, in every run mode.
template <int IntervalMs>
void waterfallSpeed(Station& station) {
    station.waterfallIntervalMs = IntervalMs;
    station.ports.timers.stop(kWaterfallTimer);
    station.ports.timers.start(kWaterfallTimer, IntervalMs);
    station.ports.ui.settingsChanged();
}

// A speed from the menu; the deep receiver's squelch line follows it at once.
template <int Factor>
void chooseSpeed(Station& station) {
    station.modem.symbolLengthFactor = static_cast<float>(Factor);
    placeSquelchLine(station);
    station.ports.ui.settingsChanged();
}
template <int Factor>
constexpr OperatorAction speed(int id) {
    return {id, ActionPlace::Menu, chooseSpeed<Factor>, chosen<&ModemConfig::symbolLengthFactor, Factor>};
}

// The program's own choice of receiver, kept in its own settings file.
template <ReceiverKind Kind>
void useReceiver(Station& station) {
    station.modem.receiver = Kind;
    placeSquelchLine(station);
    changeOwnSettings(ownSettingsFile(station.paths.workingFolder), [](OwnSettings& own) { own.receiver = Kind; });
    station.ports.ui.settingsChanged();
}

// A command popup item: its character at the caret, then the caret to the
// end, where the keys go; nothing while a picture is being sent.
template <char Character>
void typeCommand(Station& station) {
    if (!station.flags.pictureSending) {
        static constexpr char kText[] = {Character, 0};
        insertAtCaretThenEnd(station.ports.transmitWindow, kText);
    }
    station.ports.ui.focusTransmitWindow();
}
template <int Id, char Character>
constexpr OperatorAction popup() {
    return {Id, ActionPlace::CommandPopup, typeCommand<Character>, nullptr, false, Character};
}

constexpr OperatorAction button(int id, void (*run)(Station&)) { return {id, ActionPlace::Button, run}; }
constexpr OperatorAction item(int id, void (*run)(Station&)) { return {id, ActionPlace::Menu, run}; }
// What the shell carries out (a window, a dialog, the clipboard, another
// program), with the core's part that follows it, if any.
constexpr OperatorAction shell(int id, ActionPlace where = ActionPlace::Menu, void (*then)(Station&) = nullptr) {
    return {id, where, then, nullptr, true};
}

// Adding an action is adding its row; an action that opens a window or a
// dialog is a shell() row, and the shell's own table carries it out.
constexpr OperatorAction kActions[] = {
    // The picture buttons.
    button(kTxButton, startTransmitter),
    button(kRxButton, startReceiver),
    button(kPauseButton, pause),
    button(kQtcButton, sendQtc),
    button(kQthButton, sendQth),
    button(4701, toggleNotch<0>),
    button(4702, toggleNotch<1>),
    button(4703, toggleNotch<2>),
    button(kActiveButton, toggleActiveMode),
    button(kSaveButton, toggleEmergencySave),
    button(kSoundButton, toggleSounding),
    button(kMsgRxButton, toggleMessageButton),
    // File.
    shell(201),  // the heard log in a window
    item(202, renameHeardLog),
    shell(203),  // the file chooser, then insertFileToSend
    shell(222),  // the plot tool
    item(223, refreshListingsUnlessNocall),
    // Options.
    shell(4050, ActionPlace::Menu, callsignChanged),  // the callsign dialog, then the listings
    toggle<&ShellFlags::suppressCallsign>(230),
    shell(4052),  // the location dialog
    shell(4053),  // the locator and power dialog
    shell(221),   // the sounding message dialog
    toggle<&ShellFlags::soundingTextOn>(220),
    option<&ShellFlags::soundingIntervalMs, 60000>(325),
    option<&ShellFlags::soundingIntervalMs, 600000>(326),
    option<&ShellFlags::soundingIntervalMs, 1800000>(327),
    option<&ShellFlags::replyRetries, 10>(480),
    option<&ShellFlags::replyRetries, 20>(481),
    option<&ShellFlags::replyRetries, 100>(482),
    toggle<&ShellFlags::txInhibit>(229),
    option<&ModemConfig::agcMode, AgcMode::Off>(409),
    option<&ModemConfig::agcMode, AgcMode::Fast>(410),
    option<&ModemConfig::agcMode, AgcMode::Slow>(411),
    option<&ModemConfig::averagingFast, true>(4100),
    option<&ModemConfig::averagingFast, false>(4101),
    option<&ModemConfig::toneSpacing, 3>(449),
    option<&ModemConfig::toneSpacing, 4>(450),
    option<&ModemConfig::hitParadeCount, 3>(440),
    option<&ModemConfig::hitParadeCount, 6>(441),
    // Display.
    option<&ShellFlags::symbolMarker, true>(418),
    option<&ShellFlags::symbolMarker, false>(419),
    {412, ActionPlace::Menu, waterfallSpeed<50>, chosen<&Station::waterfallIntervalMs, 50>},
    {413, ActionPlace::Menu, waterfallSpeed<100>, chosen<&Station::waterfallIntervalMs, 100>},
    option<&ShellFlags::waterfallBlue, true>(451),
    option<&ShellFlags::waterfallBlue, false>(452),
    option<&ShellFlags::textColourOn, true>(453),
    option<&ShellFlags::textColourOn, false>(454),
    option<&ShellFlags::timestampOn, true>(460),
    option<&ShellFlags::timestampOn, false>(461),
    // Soundcard and PTT/CAT.
    shell(212),   // the desktop's mixer
    shell(4010),  // the sound-card dialog, then changeSoundDevices
    shell(4003),  // the PTT/CAT dialog
    shell(kHamlibItem),  // the Hamlib rig dialog
    shell(kSoundLevelsItem),  // the Levels window: transmit drive and receive level
    // Speed.
    speed<1>(445),  // symbols 1, 2 or 4 times the shortest
    speed<2>(446),
    speed<4>(447),
    // Receiver.
    {kStandardReceiverItem, ActionPlace::Menu, useReceiver<ReceiverKind::Standard>,
     chosen<&ModemConfig::receiver, ReceiverKind::Standard>},
    {kDeepReceiverItem, ActionPlace::Menu, useReceiver<ReceiverKind::Deep>,
     chosen<&ModemConfig::receiver, ReceiverKind::Deep>},
    // Help: the help pages and the About box.
    shell(215), shell(226), shell(216), shell(224), shell(225), shell(219),
    // The screens' popup menus: copy and paste go through the clipboard.
    shell(328, ActionPlace::ScreenPopup), shell(329, ActionPlace::ScreenPopup),
    {330, ActionPlace::ScreenPopup, selectAllReceived},
    shell(331, ActionPlace::ScreenPopup), shell(332, ActionPlace::ScreenPopup),
    {333, ActionPlace::ScreenPopup, selectAllMonitored},
    // The heard list's popup menu.
    popup<4500, '?'>(), popup<4501, '$'>(), popup<4502, '@'>(), popup<4503, '&'>(), popup<4504, '^'>(),
    popup<4505, '<'>(), popup<4506, '>'>(), popup<4507, '#'>(), popup<4508, '+'>(), popup<4509, '|'>(),
    popup<4511, '!'>(), popup<4512, '~'>(), popup<4513, '_'>(), popup<4514, '*'>(),
};

}  // namespace

std::span<const OperatorAction> operatorActions() { return kActions; }

const OperatorAction* operatorAction(int id) {
    for (const OperatorAction& action : kActions)
        if (action.id == id) return &action;
    return nullptr;
}

void runCommand(Station& station, int command) {
    const OperatorAction* action = operatorAction(command);
    if (action && action->run) action->run(station);
}

std::set<int> checkedMenuItems(const Station& station) {
    std::set<int> on;
    for (const OperatorAction& action : kActions)
        if (action.checked && action.checked(station)) on.insert(action.id);
    return on;
}

const std::set<int>& checkableMenuItems() {
    static const std::set<int> items = [] {
        std::set<int> all;
        for (const OperatorAction& action : kActions)
            if (action.checked) all.insert(action.id);
        return all;
    }();
    return items;
}

int popupCommand(char character) {
    for (const OperatorAction& action : kActions)
        if (action.character != 0 && action.character == character) return action.id;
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

bool insertFileToSend(Station& station, const std::filesystem::path& file) {
    constexpr std::size_t kFileToSendBytes = 20000;
    const FileRead read = readRegularFile(file, kFileToSendBytes);
    if (!read.opened || read.failed) return false;
    station.ports.transmitWindow.insertAtCaret("[" + file.filename().string() + "]" + read.content);
    return true;
}

bool changeSoundDevices(Station& station, int inputDevice, int outputDevice) {
    AudioStreams& audio = station.ports.audio;
    if (!audio.changeDevices(inputDevice, outputDevice)) {
        audio.changeDevices(station.modem.inputDevice, station.modem.outputDevice);
        return false;
    }
    station.modem.inputDevice = inputDevice;
    station.modem.outputDevice = outputDevice;
    return true;
}

void setBrightness(Station& station, int value) { station.brightness = std::clamp(value, 0, 100); }

}  // namespace verevav
