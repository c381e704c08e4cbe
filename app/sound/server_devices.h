#pragma once
// The sound server's own devices, asked over its native protocol (libpulse;
// PipeWire's server answers it too). The audio library cannot list them
// itself: its ALSA host sees only the server's plugin devices ("pulse",
// "default"), so a USB codec behind the server would have no name of its own
// in the lists.
//
// Asked on the UI thread when the lists are needed (at start and when the
// sound-card dialog opens), never from an audio callback or a pump turn. A
// server that is not there answers at once; one that does not answer is
// given up after the time limit, with no devices.

#include <chrono>
#include <vector>

#include "app/sound/device_list.h"

namespace verevav {

// Every sink, then every source (sinks' monitors included), in the server's
// order; none when no server answers. Devices whose names hold anything but
// letters, digits, '.', '-' and '_' are left out: the plugin's device string
// could not carry them.
std::vector<ServerDevice> readServerDevices(std::chrono::milliseconds limit = std::chrono::milliseconds(1500));

}  // namespace verevav
