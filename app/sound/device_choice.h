#pragma once
// Which device to open at start when the devices have moved since the last
// run: a USB sound card plugged into another port, a device added or gone,
// a sound server that lists its devices in another order. The setup file
// holds only an entry number, which then names another device or none; the
// program's settings file also remembers the chosen device's identity and
// label (see device_list.h), and the device is looked for by those.

#include <string>
#include <vector>

#include "app/sound/device_list.h"
#include "station/own_settings.h"

namespace verevav {

struct DeviceChoice {
    int entry = 0;         // the entry to open, which the setup file's number then follows
    bool missing = false;  // the device asked for is not there: entry 0, the system default
    bool operator==(const DeviceChoice&) const = default;
};

// The rule, for one direction:
// - Nothing remembered (a setup file from before names were kept): the
//   stored entry when it is listed; otherwise the system default, missing.
// - The stored entry is the remembered device: it.
// - Otherwise the entry with the remembered identity; else the only one
//   whose identity differs from it in ALSA card numbers alone ("hw:1,0"
//   became "hw:2,0": a card plugged in again without a sound server); else
//   the only one with the remembered label.
// - None of these: the system default, missing. The stored entry is not
//   used then, since it names another device.
DeviceChoice chooseDevice(const std::vector<DeviceEntry>& entries, int storedEntry, const RememberedDevice& remembered);

// The entry as the settings file remembers it. The system default is
// remembered as nothing: the stored entry 0 then stands for itself.
RememberedDevice rememberedEntry(const std::vector<DeviceEntry>& entries, int entry);

// One line for the operator: which device is missing and what is used instead.
std::string missingDeviceText(bool input, int storedEntry, const RememberedDevice& remembered);

}  // namespace verevav
