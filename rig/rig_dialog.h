#pragma once
// The PTT/CAT settings dialog (1004) without its widgets: what it shows when
// it opens and what each of its controls does to the rig records. The
// desktop program draws it from a RigDialog, stores the operator's choices of
// port and rig in it, and shows its messages.
//
// The dialog is shown at every start and from the menu item "PTT/CAT". However
// it ends (Apply, Cancel or closed), the caller then runs loadFileCommands.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rig/rig_settings.h"
#include "rig/rig_state.h"
#include "rig/serial_port.h"

namespace verevav {

inline constexpr std::string_view kRigDialogTitle = "PTT/CAT settings";
inline constexpr std::string_view kPortLabel = "Comport";                     // combo box 4004
inline constexpr std::string_view kRigLabel = "Rig address (ICOM radios)";    // combo box 4005
inline constexpr std::string_view kPttLabel = "Use PTT";                      // radio button 4007
inline constexpr std::string_view kCatLabel = "Use CAT";                      // radio button 4006
inline constexpr std::string_view kCatFromFileLabel = "Use CAT commands from file";  // radio button 4008
inline constexpr std::string_view kApplyLabel = "Apply";                      // button 1
inline constexpr std::string_view kCancelLabel = "Cancel";                    // button 342

// Messages, with their captions.
inline constexpr std::string_view kNoComportsText = "No comports";
inline constexpr std::string_view kNoComportsCaption = "Comport error";
inline constexpr std::string_view kOpenFailedText = "Comport already open or no comport available";
inline constexpr std::string_view kClearDtrFailedText = "Error Clearing DTR";
inline constexpr std::string_view kClearRtsFailedText = "Error Clearing CTS";  // shown when RTS cannot be dropped
inline constexpr std::string_view kComportErrorCaption = "Comport Error";

struct RigMessage {
    std::string_view text;
    std::string_view caption;
    std::string detail;  // the system's reason, when there is one, to show beside the text
};

struct RigDialog {
    std::vector<std::string> ports;    // the port list, as device paths
    int port = -1;                     // the selected port entry; -1 for none
    int rig = -1;                      // the selected kRigTable entry; -1 for none
    std::vector<RigMessage> messages;  // to show, in order, after opening or Apply
    // A mode shown checked though not in use yet: at start, the one applied
    // last time. Apply puts it in use; a mode button replaces it.
    std::optional<KeyingMode> offered;
};

// Opening: the ports (nothing when the system's list could not be read: the
// "No comports" message and an empty list), the held port selected, and the
// rig at the rig list index (none when the index is outside the table). The
// radio button shown checked is the offered mode, else rig.keyingMode.
RigDialog openRigDialog(const RigSettings& settings, const std::optional<std::vector<std::string>>& ports,
                        std::optional<KeyingMode> offered = std::nullopt);
KeyingMode shownKeyingMode(const RigDialog& dialog, const RigState& rig);

// A mode button acts at once and holds even when the dialog is cancelled.
void chooseKeyingMode(RigDialog& dialog, RigState& rig, KeyingMode mode);

// Apply: closes the current port, opens the selected one and drops its DTR
// and RTS, puts an offered mode in use, keeps the rig list index and selects
// that rig, whatever the mode. True when the dialog closes (keyboard focus
// then goes to the transmit window); false when the port could not be
// opened: no port is open any more, the dialog stays open and nothing else
// has changed. Cancel and closing the dialog change nothing.
bool applyRigDialog(RigDialog& dialog, RigSettings& settings, RigState& rig, SerialPort& port);

}  // namespace verevav
