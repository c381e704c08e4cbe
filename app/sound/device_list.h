#pragma once
// The entries of the sound-card lists. Entry 0 is the system's default
// device, so a new setup file (both entries 0) works at first start; entries
// 1 to n are the audio library's devices 0 to n - 1, shown by their own
// names; after them come the sound server's own devices (PulseAudio or
// PipeWire), shown by their descriptions, when a server runs. The setup file
// stores entry numbers; the program's settings file also remembers the chosen
// entry's identity (see device_choice.h).
//
// The library's devices come first so that the numbers of a setup file
// written before the server's devices were listed still name the same
// devices.

#include <string>
#include <vector>

namespace verevav {

// The audio library's "no device"; opening a stream on it fails with the
// library's ordinary "Invalid device" error.
inline constexpr int kNoDevice = -1;

// A sink or a source of the sound server.
struct ServerDevice {
    std::string name;         // the server's own name, which a re-plugged device keeps
    std::string description;  // what the desktop's sound settings show, e.g. "USB Audio CODEC Analog Stereo"
    bool input = false;       // a source (a sink's monitor too); otherwise a sink
    bool operator==(const ServerDevice&) const = default;
};

// What the audio library and the sound server report: the library's devices
// in number order, its default input and output device (kNoDevice when there
// is none), and the server's devices.
struct DeviceList {
    std::vector<std::string> names;
    int defaultInput = kNoDevice;
    int defaultOutput = kNoDevice;
    std::vector<ServerDevice> server{};
};

inline constexpr const char* kSystemDefaultLabel = "System default";

// An entry: the text the lists show, and the identity it is remembered by:
// "system-default", "library:" and the library's name, or "server:" and the
// server's name.
struct DeviceEntry {
    std::string label;
    std::string id;
    bool operator==(const DeviceEntry&) const = default;
};

// Every entry, in entry order. A server device's label is its description
// with " - Input" or " - Output"; where two would read the same, each also
// carries the server's name in brackets.
std::vector<DeviceEntry> deviceEntryList(const DeviceList& devices);

// The texts of the drop-down lists: "System default", then every device,
// whether it has inputs, outputs or both.
std::vector<std::string> deviceEntries(const DeviceList& devices);

// The library's device an entry stands for; kNoDevice for a server device
// or an entry outside the list.
int inputDeviceFor(const DeviceList& devices, int entry);
int outputDeviceFor(const DeviceList& devices, int entry);

// What a stream on an entry opens: one of the library's devices, or a
// device of the sound server by its name (serverDevice not empty).
struct DeviceTarget {
    int device = kNoDevice;
    std::string serverDevice;
    std::string label;  // as the lists show it; empty for an entry outside them
};
DeviceTarget inputTarget(const DeviceList& devices, int entry);
DeviceTarget outputTarget(const DeviceList& devices, int entry);

// The library's ALSA device string that opens a server device through the
// sound server's ALSA plugin ("pulse"), which PipeWire's server answers too.
std::string serverDeviceString(const std::string& name);

// Asks the audio library, which must be initialised, and the sound server
// when the library can reach it (it lists the plugin's "pulse" device).
DeviceList readDeviceList();

}  // namespace verevav
