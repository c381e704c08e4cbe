#pragma once
// A scenario for the simulator: stations, the links between them, and what
// their operators do, in order. The format is described in docs/simulator.md.

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "state/station_ports.h"

namespace verevav::sim {

// A scenario that cannot run; its text always begins with "line N: ".
struct ScenarioError : std::runtime_error {
    ScenarioError(int line, const std::string& message);
};

struct StationSpec {
    std::string name;
    std::map<std::string, std::string> settings;  // callsign=..., speed=..., ...
    int line = 0;
};

struct LinkSpec {
    std::string from, to;
    double snrDb = 0;
    double offsetHz = 0;
    bool heard = true;  // "snr=none", or the way back of a oneway link: no path at all
    int line = 0;
};

struct Action {
    int line = 0;
    std::string station;              // empty for "run"
    std::string verb;                 // type, press, menu, select, popup, drop, data, send-file, close-alert, squelch, run
    std::vector<std::string> args;
};

struct Scenario {
    std::uint64_t seed = 1;
    LocalTime start{2026, 12, 14, 13, 45, 0};
    double defaultSnrDb = -10;
    bool defaultHeard = true;         // "default-snr none": only the links named are heard
    std::vector<StationSpec> stations;
    std::vector<LinkSpec> links;      // one entry per direction
    std::vector<Action> actions;
};

// The longest time one "run" line may let pass: a day of band time.
inline constexpr double kLongestRunSeconds = 86400;

// Scenario files are UTF-8; the texts in the result are Windows-1252, as the stations keep them.
Scenario parseScenario(const std::string& text);

// The keys a station line may set, and the buttons "press" knows: by name
// (TX, MSG_RX, ...) or by id, as the station's table of actions has them.
const std::vector<std::string>& stationSettingNames();
int buttonId(const std::string& name);  // -1 when unknown

// Why the value does not suit the station setting; empty when it does.
std::string stationSettingError(const std::string& key, const std::string& value);
// A station's name is also the name of its folder: letters, digits, "-" and "_" only.
bool plainStationName(const std::string& name);
// The command of a heard-list popup item given by its character or its id; -1 when there is none.
int popupCommandId(const std::string& item);
// A seed: a whole number from 0 to 2^64 - 1, the whole text; nothing otherwise.
std::optional<std::uint64_t> seedValue(const std::string& text);

}  // namespace verevav::sim
