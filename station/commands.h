#pragma once
// The operator's door into the station: every numbered command (a picture
// button, a key, a menu or popup item) is a row of one table of actions. The
// window, the simulator, the tests and other programs all come in here; the
// window adds only what needs a screen (a dialog, a window, the clipboard).

#include <filesystem>
#include <set>
#include <span>
#include <string>

namespace verevav {

struct Station;

// The "Receiver" menu: which receiver decodes (kept in verevav.ini).
constexpr int kStandardReceiverItem = 4600;
constexpr int kDeepReceiverItem = 4601;
// The "Levels" menu: the transmit drive and the receive level, in a window of the desktop's.
constexpr int kSoundLevelsItem = 4620;

// The menu-bar item "Hamlib", beside "PTT/CAT": the Hamlib rig dialog, which
// the desktop program runs itself.
constexpr int kHamlibItem = 4610;

// Where the operator finds an action in the window.
enum class ActionPlace : unsigned char {
    Button,        // a picture button (Enter and Escape give TX and RX)
    Menu,          // the main menu
    ScreenPopup,   // the popup menus of the receive and monitor screens
    CommandPopup,  // the heard list's popup menu: a command character
};

struct OperatorAction {
    int id = 0;
    ActionPlace place = ActionPlace::Menu;
    // What the core does; null when the shell does it all.
    void (*run)(Station&) = nullptr;
    // The item's check mark, from the station's records; null: not checkable.
    bool (*checked)(const Station&) = nullptr;
    // The shell carries it out first, since it opens a window or a dialog
    // (or uses the clipboard or another program); then run, if any, follows.
    bool shell = false;
    // A command popup item types this character into the transmit window.
    char character = 0;
};

// Every action, in the order of the window's controls and menus.
std::span<const OperatorAction> operatorActions();
// The action with this id; null when there is none.
const OperatorAction* operatorAction(int id);

// The door: runs the core's part of the action with this id. Unknown ids and
// actions the shell carries out alone are ignored.
void runCommand(Station& station, int command);

// The items whose check mark is set now, and every item that has one. The
// marks follow the records, so a speed changed from the air shows as one
// chosen from the menu.
std::set<int> checkedMenuItems(const Station& station);
const std::set<int>& checkableMenuItems();

// The command popup item of a character ("?" is 4500); 0 when none.
int popupCommand(char character);

// The heard list's selection changed to this item (command 350).
void selectHeardListItem(Station& station, int index);

// After the callsign has been edited (command 4050): listing names with the
// callsign, listings produced.
void callsignChanged(Station& station);

// Menu 203 once a file is chosen: "[name]" and at most its first 20000 bytes
// at the transmit window's caret. False, inserting nothing, when it cannot be
// read as a file.
bool insertFileToSend(Station& station, const std::filesystem::path& file);

// The sound-card dialog's choice (menu 4010): the streams tried on these
// devices. When one does not open, the streams go back to the devices they
// had and the setup file keeps those; false then.
bool changeSoundDevices(Station& station, int inputDevice, int outputDevice);

// The brightness slider: the waterfall's brightness, held within 0 to 100.
void setBrightness(Station& station, int value);

}  // namespace verevav
