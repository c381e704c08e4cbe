#pragma once
// The entries of the sound-card lists. Entry 0 is the system's default
// device, so a new setup file (both entries 0) works at first start; entry
// i >= 1 is the audio library's device i - 1, shown by its own name. The
// setup file stores entry numbers.

#include <string>
#include <vector>

namespace verevav {

// The audio library's "no device"; opening a stream on it fails with the
// library's ordinary "Invalid device" error.
inline constexpr int kNoDevice = -1;

// What the audio library reports: its devices in number order, and its
// default input and output device (kNoDevice when there is none).
struct DeviceList {
    std::vector<std::string> names;
    int defaultInput = kNoDevice;
    int defaultOutput = kNoDevice;
};

inline constexpr const char* kSystemDefaultLabel = "System default";

// The texts of the drop-down lists: "System default", then every device,
// whether it has inputs, outputs or both.
std::vector<std::string> deviceEntries(const DeviceList& devices);

// The device an entry stands for; kNoDevice for an entry outside the list.
int inputDeviceFor(const DeviceList& devices, int entry);
int outputDeviceFor(const DeviceList& devices, int entry);

// Asks the audio library; it must be initialised.
DeviceList readDeviceList();

}  // namespace verevav
