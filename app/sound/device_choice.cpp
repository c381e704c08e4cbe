/*
 * Picks which entry of the current device list to open, from the setup file's stored entry number
 * and the identity and label the settings file remembered. It also writes the operator's message
 * when the device is gone. chooseDevice tries the stored entry, then the exact identity, then the
 * identity with ALSA card numbers removed, then the label. Each search takes a match only when
 * exactly one entry matches.
 */
#include "app/sound/device_choice.h"

#include <cctype>
#include <optional>

namespace verevav {

namespace {

// "hw:12,0" becomes "hw:,0": the card's number is gone, the device's kept.
std::string withoutCardNumbers(const std::string& id) {
    std::string out;
    for (std::size_t i = 0; i < id.size();) {
        out += id[i];
        // On "hw:12,0", 'h' is already out and "w:" follows; i then skips the colon and the digits
        // 1 and 2, which leaves "hw:,0". An identity without "hw:" passes unchanged.
        if (id.compare(i, 3, "hw:") == 0) {
            out += "w:";
            i += 3;
            while (i < id.size() && std::isdigit(static_cast<unsigned char>(id[i]))) ++i;
            continue;
        }
        ++i;
    }
    return out;
}

// The only entry that matches; none when no entry or several do.
template <typename Match>
std::optional<int> onlyEntry(const std::vector<DeviceEntry>& entries, Match match) {
    std::optional<int> found;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!match(entries[i])) continue;
        // A second match makes the choice ambiguous, so no entry is taken.
        if (found) return std::nullopt;
        found = static_cast<int>(i);
    }
    return found;
}

}  // namespace

DeviceChoice chooseDevice(const std::vector<DeviceEntry>& entries, int storedEntry, const RememberedDevice& remembered) {
    const bool listed = storedEntry >= 0 && storedEntry < static_cast<int>(entries.size());
    // With nothing remembered, a stored entry outside the list falls back to entry 0 and is
    // reported as missing.
    if (remembered.empty()) return listed ? DeviceChoice{storedEntry, false} : DeviceChoice{0, true};
    if (listed && entries[static_cast<std::size_t>(storedEntry)].id == remembered.id) return {storedEntry, false};
    const std::string loose = withoutCardNumbers(remembered.id);
    // The exact identity is searched over all entries, since the stored entry may now point at
    // another device.
    if (auto i = onlyEntry(entries, [&](const DeviceEntry& e) { return !remembered.id.empty() && e.id == remembered.id; }))
        return {*i, false};
    if (auto i = onlyEntry(entries,
                           [&](const DeviceEntry& e) { return !remembered.id.empty() && withoutCardNumbers(e.id) == loose; }))
        return {*i, false};
    if (auto i = onlyEntry(entries, [&](const DeviceEntry& e) { return !remembered.label.empty() && e.label == remembered.label; }))
        return {*i, false};
    return {0, true};
}

RememberedDevice rememberedEntry(const std::vector<DeviceEntry>& entries, int entry) {
    // Entry 0 and negative or out-of-range entries give an empty RememberedDevice, so the stored
    // number stands alone.
    if (entry <= 0 || entry >= static_cast<int>(entries.size())) return {};
    const DeviceEntry& e = entries[static_cast<std::size_t>(entry)];
    return {e.label, e.id};
}

std::string missingDeviceText(bool input, int storedEntry, const RememberedDevice& remembered) {
    const std::string direction = input ? "input" : "output";
    const std::string device = remembered.empty()
                                   ? std::to_string(storedEntry) + " of the setup file"
                                   : "\"" + (remembered.label.empty() ? remembered.id : remembered.label) + "\"";
    return "The " + direction + " device " + device + " is not there; the station " +
           (input ? "receives from" : "sends to") + " the system's default device instead.";
}

}  // namespace verevav
