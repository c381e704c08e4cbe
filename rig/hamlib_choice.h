#pragma once
// What the Hamlib dialog offers for a rig model and what it accepts, without
// the library or the widgets: the search over the model list, the PTT
// methods and speeds a model allows, the settings checked before they are
// used, and the dial as the window shows it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rig/hamlib_settings.h"

namespace verevav {

// How a model is reached, as the library describes it.
enum class RigModelPort { Serial, Network, None, Other };

struct RigModel {
    int number = 0;
    std::string manufacturer;
    std::string name;
    RigModelPort port = RigModelPort::Serial;
    bool catPtt = false;  // the model can switch to transmit by command
    int slowestBaud = 0;  // serial speeds the model takes; 0 when it says nothing
    int fastestBaud = 0;
};

// "Manufacturer Model (number)", as the list shows a model.
std::string modelLabel(const RigModel& model);

// Every word of the search (case ignored) is found in the model's label:
// "ic 7300", "yaesu 991", "2" and "rigctl" all find what an operator means.
bool modelMatches(const RigModel& model, std::string_view search);

// The PTT methods a model can be keyed with, in the dialog's order. A rig
// behind rigctld is keyed as rigctld keys it (Cat only); a model without a
// transmit command is keyed by a line or a sound card's GPIO.
std::vector<HamlibPtt> offeredPttMethods(const RigModel& model);

// The usual serial speeds within the model's range, slowest first.
std::vector<int> offeredSpeeds(const RigModel& model);

// "host:port" for a rigctld address typed as "host", "host:port" or
// "[v6-address]:port"; nothing when it cannot be one.
std::optional<std::string> rigctldAddress(std::string_view typed);

// What is wrong with the settings for this model, in the operator's words;
// nothing when they can be tried.
std::optional<std::string> settingsProblem(const HamlibSettings& settings, const RigModel& model);

// The rig's dial: its frequency and mode as the library names it.
struct DialReading {
    std::int64_t hz = 0;
    std::string mode;  // "USB", "PKTUSB", ...; empty when the rig does not say
    friend bool operator==(const DialReading&, const DialReading&) = default;
};

// "14.074000 MHz USB": a frequency an operator reads at a glance.
std::string dialText(const DialReading& dial);

}  // namespace verevav
