#pragma once
// A scenario for the simulator: stations, the links between them, and what
// their operators do, in order. The format is described in docs/simulator.md.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "state/station_ports.h"

namespace verevav::sim {

struct ScenarioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct StationSpec {
    std::string name;
    std::map<std::string, std::string> settings;  // callsign=..., speed=..., ...
};

struct LinkSpec {
    std::string from, to;
    double snrDb = 0;
    double offsetHz = 0;
    bool heard = true;  // "snr=none": no path at all
};

struct Action {
    int line = 0;
    std::string station;              // empty for "run"
    std::string verb;                 // type, press, menu, select, popup, drop, data, send-file, close-alert, run
    std::vector<std::string> args;
};

struct Scenario {
    std::uint64_t seed = 1;
    LocalTime start{2026, 12, 14, 13, 45, 0};
    double defaultSnrDb = -10;
    std::vector<StationSpec> stations;
    std::vector<LinkSpec> links;      // one entry per direction
    std::vector<Action> actions;
};

Scenario parseScenario(const std::string& text);

// The keys a station line may set, and the buttons "press" knows.
const std::vector<std::string>& stationSettingNames();
int buttonId(const std::string& name);  // -1 when unknown

}  // namespace verevav::sim
