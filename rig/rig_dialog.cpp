/*
 * Builds the widget-free state of the PTT/CAT dialog and applies it to the rig records.
 * openRigDialog fills a RigDialog from the settings and the port list, selecting the held port
 * through heldPortEntry. The caller then changes port, rig and offered in it, and applyRigDialog
 * opens the chosen device through openRigPort, drops DTR and RTS, puts an offered mode in use and
 * selects the rig. chooseKeyingMode changes the rig state at once rather than waiting for Apply.
 */
#include "rig/rig_dialog.h"

#include <cstddef>
#include <filesystem>

#include "rig/port_name.h"
#include "rig/rig_commands.h"
#include "rig/rig_port.h"

namespace verevav {
namespace {

// Only ASCII A to Z are folded to lower case; every other byte must match exactly.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != lower(prefix[i])) return false;
    return true;
}

// The entry of the held port: the same path, else the same device under
// another name, else the first entry that begins with it (case ignored),
// searching from the second entry to the end and then the first.
int heldPortEntry(const std::vector<std::string>& ports, const std::string& portName) {
    // The held name goes through portDevicePath, so a bare stored name compares as a full path; an
    // empty result or an empty list selects no entry.
    const std::string held = portDevicePath(portName);
    if (held.empty() || ports.empty()) return -1;
    std::vector<std::string> paths;
    for (const std::string& entry : ports) paths.push_back(portDevicePath(entry));
    const std::size_t n = paths.size();
    for (std::size_t i = 0; i < n; ++i)
        if (paths[i] == held) return static_cast<int>(i);
    // The error_code form makes a missing or unreadable path count as not equivalent instead of
    // throwing, so stale entries are just skipped.
    for (std::size_t i = 0; i < n; ++i) {
        std::error_code error;
        if (std::filesystem::equivalent(paths[i], held, error)) return static_cast<int>(i);
    }
    // The held path is tested as a prefix of each entry, and k % n visits the entries in the order
    // 1, 2, …, n−1, 0; with three entries that is 1, 2, 0.
    for (std::size_t k = 1; k <= n; ++k)
        if (startsWithIgnoringCase(paths[k % n], held)) return static_cast<int>(k % n);
    return -1;
}

}  // namespace

RigDialog openRigDialog(const RigSettings& settings, const std::optional<std::vector<std::string>>& ports,
                        std::optional<KeyingMode> offered) {
    RigDialog dialog;
    dialog.offered = offered;
    if (ports) dialog.ports = *ports;
    else dialog.messages.push_back({kNoComportsText, kNoComportsCaption, ""});
    dialog.port = heldPortEntry(dialog.ports, settings.portName);
    const bool inTable = settings.rigIndex >= 0 && settings.rigIndex < static_cast<int>(kRigTable.size());
    dialog.rig = inTable ? settings.rigIndex : -1;
    return dialog;
}

KeyingMode shownKeyingMode(const RigDialog& dialog, const RigState& rig) {
    return dialog.offered.value_or(rig.keyingMode);
}

void chooseKeyingMode(RigDialog& dialog, RigState& rig, KeyingMode mode) {
    dialog.offered.reset();
    rig.keyingMode = mode;
}

bool applyRigDialog(RigDialog& dialog, RigSettings& settings, RigState& rig, SerialPort& port) {
    dialog.messages.clear();
    std::string devicePath;
    // With no valid selection, devicePath stays empty, and openRigPort closes the current port and
    // then fails with "No port selected".
    if (dialog.port >= 0 && dialog.port < static_cast<int>(dialog.ports.size())) {
        devicePath = portDevicePath(dialog.ports[static_cast<std::size_t>(dialog.port)]);
        settings.portName = devicePath;
    }
    const SerialOpenResult result = openRigPort(port, devicePath, settings);
    if (!result.opened) {
        dialog.messages.push_back({kOpenFailedText, kComportErrorCaption, result.error});
        return false;
    }
    // A line that cannot be dropped is only reported; Apply still succeeds.
    if (!port.setDtr(false)) dialog.messages.push_back({kClearDtrFailedText, kComportErrorCaption, ""});
    if (!port.setRts(false)) dialog.messages.push_back({kClearRtsFailedText, kComportErrorCaption, ""});
    if (dialog.offered) chooseKeyingMode(dialog, rig, *dialog.offered);
    // With no rig selected (a rig list index from the file outside the table)
    // the rig and its commands stay as they were.
    if (dialog.rig >= 0 && dialog.rig < static_cast<int>(kRigTable.size())) {
        settings.rigIndex = dialog.rig;
        // The return value of selectRig is not needed here, because every kRigTable entry carries
        // a code that selectRig knows.
        selectRig(rig, kRigTable[static_cast<std::size_t>(dialog.rig)]);
    }
    return true;
}

}  // namespace verevav
