#pragma once
// The working folder and the fixed names below it, fixed once at start.

#include <filesystem>
#include <string>

#include "state/station_ports.h"

namespace verevav {

struct StationPaths {
    std::filesystem::path workingFolder;
    std::filesystem::path setupFile;     // VEZIVUz100_setup.txt
    std::filesystem::path heardLog;      // Heardlog.txt
    std::filesystem::path messageLog;    // DD_MM_YYYY_hh_mm_ss_Messagelog.txt, new every run
    std::filesystem::path spotLog;       // Spotlog.txt
    std::filesystem::path sharedFolder;  // Shared
    std::filesystem::path dataFile;      // Shared/Data.txt
    std::filesystem::path shortListing;  // Shared/Short.<callsign>
    std::filesystem::path longListing;   // Shared/Long.<callsign>
};

StationPaths makeStationPaths(const std::filesystem::path& workingFolder, const LocalTime& start);

// The listing names end in the callsign; at start a callsign containing
// "nocall" is left out of them.
void setListingNames(StationPaths& paths, const std::string& callsign, bool leaveOutNocall);

inline bool isNocall(const std::string& callsign) { return callsign.find("nocall") != std::string::npos; }

}  // namespace verevav
