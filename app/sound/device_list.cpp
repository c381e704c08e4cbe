#include "app/sound/device_list.h"

#include <portaudio.h>

namespace verevav {

namespace {

int deviceFor(const DeviceList& devices, int entry, int systemDefault) {
    if (entry == 0) return systemDefault;
    if (entry < 0 || entry > static_cast<int>(devices.names.size())) return kNoDevice;
    return entry - 1;
}

}  // namespace

std::vector<std::string> deviceEntries(const DeviceList& devices) {
    std::vector<std::string> entries;
    entries.reserve(devices.names.size() + 1);
    entries.emplace_back(kSystemDefaultLabel);
    entries.insert(entries.end(), devices.names.begin(), devices.names.end());
    return entries;
}

int inputDeviceFor(const DeviceList& devices, int entry) {
    return deviceFor(devices, entry, devices.defaultInput);
}

int outputDeviceFor(const DeviceList& devices, int entry) {
    return deviceFor(devices, entry, devices.defaultOutput);
}

DeviceList readDeviceList() {
    DeviceList list;
    const PaDeviceIndex count = Pa_GetDeviceCount();
    for (PaDeviceIndex i = 0; i < count; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        list.names.emplace_back(info && info->name ? info->name : "");
    }
    if (count > 0) {
        list.defaultInput = Pa_GetDefaultInputDevice();
        list.defaultOutput = Pa_GetDefaultOutputDevice();
    }
    return list;
}

}  // namespace verevav
