#pragma once
// One station with in-memory ports in a fresh folder, fed decoded characters
// directly: the protocol without the modem.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "selcall/header_detection.h"
#include "station/memory_ports.h"
#include "state/memory_text_area.h"
#include "station/run_mode.h"
#include "station/station.h"
#include "tests/read_file.h"
#include "tests/support/temp_folder.h"

namespace verevav {

// Time stands still here: the tests call the timers' ticks themselves.
inline const std::int64_t kTimeStandsStill = 0;

class StationFixture : public ::testing::Test, protected MemoryPorts {
protected:
    StationFixture() : MemoryPorts(kTimeStandsStill, LocalTime{2026, 12, 14, 13, 45, 10}, 1) {}

    TempFolder temp{"verevav-station"};
    const std::filesystem::path folder = temp.path();
    std::unique_ptr<Station> station;

    void SetUp() override { start(); }

    // A station as after program start, with the callsign of the setup file in folder.
    void start() {
        station = std::make_unique<Station>(folder, ports());
        startUp(*station);
        setSquelchLevel(400);  // a signal is being received: the squelch is open
    }
    void setCallsign(const std::string& callsign) { station->profile.callsign = callsign; }
    void setSquelchLevel(int level) { station->receiver->decoder.squelchLevel = level; }

    // Characters as the receiver decodes them.
    void receive(std::string_view chars) {
        for (char c : chars) {
            station->receiver->rxHistory.append(c);
            onDecodedCharacter(station->protocol, c);
        }
    }
    // A whole framed message from another station, as its command 309 sends it.
    void receiveFrom(const std::string& callsign, const std::string& text);

    std::string file(const std::string& relative) const { return readFile(folder / relative); }
    bool exists(const std::string& relative) const { return std::filesystem::exists(folder / relative); }
};

}  // namespace verevav
