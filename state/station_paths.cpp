/*
 * Builds the station's paths under the absolute working folder, names the message log after the
 * start time, and derives the listing names from a callsign.
 */
#include "state/station_paths.h"

#include <cstdio>

#include "state/station_profile.h"

namespace verevav {

StationPaths makeStationPaths(const std::filesystem::path& workingFolder, const LocalTime& start) {
    StationPaths p;
    p.workingFolder = std::filesystem::absolute(workingFolder);
    p.setupFile = p.workingFolder / "VEZIVUz100_setup.txt";
    p.heardLog = p.workingFolder / "Heardlog.txt";
    char name[64];
    // A start of 5 March 2026 at 14:07:09 gives 05_03_2026_14_07_09_Messagelog.txt.
    std::snprintf(name, sizeof name, "%02d_%02d_%02d_%02d_%02d_%02d_Messagelog.txt", start.day, start.month, start.year,
                  start.hour, start.minute, start.second);
    p.messageLog = p.workingFolder / name;
    p.spotLog = p.workingFolder / "Spotlog.txt";
    p.sharedFolder = p.workingFolder / "Shared";
    p.dataFile = p.sharedFolder / "Data.txt";
    // With no callsign yet, the listings start as Short. and Long.
    setListingNames(p, "", false);
    return p;
}

void setListingNames(StationPaths& paths, const std::string& callsign, bool leaveOutNocall) {
    // The nocall match is case sensitive; with leaveOutNocall off the callsign is always kept.
    const std::string suffix = leaveOutNocall && isNocall(callsign) ? "" : callsign;
    paths.shortListing = paths.sharedFolder / ("Short." + suffix);
    paths.longListing = paths.sharedFolder / ("Long." + suffix);
}

}  // namespace verevav
