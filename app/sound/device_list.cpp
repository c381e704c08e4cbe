/*
 * Turns what PortAudio and the sound server report into the numbered entries of the device lists,
 * and maps an entry back to what a stream opens. readDeviceList gathers the library's device names
 * and defaults, and gathers the server's devices only when the library lists a device named
 * "pulse". deviceEntryList lays them out as the system default, then library devices, then server
 * devices. targetFor resolves an entry to a library index or a server device name, plus its label.
 */
#include "app/sound/device_list.h"

#include <algorithm>
#include <map>

#include <portaudio.h>

#include "app/sound/server_devices.h"

namespace verevav {

namespace {

constexpr const char* kLibraryPrefix = "library:";
constexpr const char* kServerPrefix = "server:";

std::string serverLabel(const ServerDevice& device) {
    return device.description + (device.input ? " - Input" : " - Output");
}

// Entry n, for 1 <= n <= names.size(), is library device n - 1. With three library devices, entry
// 3 is device 2, and entry 4, the first server device, gives kNoDevice.
int libraryDeviceFor(const DeviceList& devices, int entry, int systemDefault) {
    if (entry == 0) return systemDefault;
    if (entry < 0 || entry > static_cast<int>(devices.names.size())) return kNoDevice;
    return entry - 1;
}

DeviceTarget targetFor(const DeviceList& devices, int entry, int systemDefault) {
    DeviceTarget target;
    target.device = libraryDeviceFor(devices, entry, systemDefault);
    const std::vector<DeviceEntry> entries = deviceEntryList(devices);
    if (entry < 0 || entry >= static_cast<int>(entries.size())) return target;
    target.label = entries[static_cast<std::size_t>(entry)].label;
    // With three library devices, server devices start at entry 4, so entry 5 is
    // devices.server[1].
    const int firstServer = static_cast<int>(devices.names.size()) + 1;
    if (entry >= firstServer) target.serverDevice = devices.server[static_cast<std::size_t>(entry - firstServer)].name;
    return target;
}

}  // namespace

std::vector<DeviceEntry> deviceEntryList(const DeviceList& devices) {
    std::vector<DeviceEntry> entries;
    entries.reserve(devices.names.size() + devices.server.size() + 1);
    entries.push_back({kSystemDefaultLabel, "system-default"});
    for (const std::string& name : devices.names) entries.push_back({name, kLibraryPrefix + name});
    std::map<std::string, int> sameLabel;
    // Counted before any label is built, so that every server device sharing a label gets the
    // bracketed name, not only the later ones.
    for (const ServerDevice& device : devices.server) ++sameLabel[serverLabel(device)];
    for (const ServerDevice& device : devices.server) {
        std::string label = serverLabel(device);
        if (sameLabel[label] > 1) label = device.description + " [" + device.name + "]" + (device.input ? " - Input" : " - Output");
        entries.push_back({label, kServerPrefix + device.name});
    }
    return entries;
}

std::vector<std::string> deviceEntries(const DeviceList& devices) {
    std::vector<std::string> labels;
    for (DeviceEntry& entry : deviceEntryList(devices)) labels.push_back(std::move(entry.label));
    return labels;
}

int inputDeviceFor(const DeviceList& devices, int entry) {
    return libraryDeviceFor(devices, entry, devices.defaultInput);
}

int outputDeviceFor(const DeviceList& devices, int entry) {
    return libraryDeviceFor(devices, entry, devices.defaultOutput);
}

DeviceTarget inputTarget(const DeviceList& devices, int entry) { return targetFor(devices, entry, devices.defaultInput); }

DeviceTarget outputTarget(const DeviceList& devices, int entry) {
    return targetFor(devices, entry, devices.defaultOutput);
}

// The server's names hold letters, digits, '.', '-' and '_' only; quoted all the same.
std::string serverDeviceString(const std::string& name) { return "pulse:DEVICE=\"" + name + "\""; }

DeviceList readDeviceList() {
    DeviceList list;
    const PaDeviceIndex count = Pa_GetDeviceCount();
    for (PaDeviceIndex i = 0; i < count; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        // A device without info or name is kept as an empty name, so entry numbers still line up
        // with device indices.
        list.names.emplace_back(info && info->name ? info->name : "");
    }
    // Defaults are asked for only when there are devices; otherwise both stay kNoDevice.
    if (count > 0) {
        list.defaultInput = Pa_GetDefaultInputDevice();
        list.defaultOutput = Pa_GetDefaultOutputDevice();
    }
    // Server devices are opened through the plugin's "pulse" device: listed only when it is there.
    if (std::find(list.names.begin(), list.names.end(), "pulse") != list.names.end()) list.server = readServerDevices();
    return list;
}

}  // namespace verevav
