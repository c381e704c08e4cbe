#pragma once
// The short and long listings of the shared folder, which tell other stations
// which files they can request.

#include <filesystem>
#include <functional>

#include "state/station_ports.h"

namespace verevav {

// Creation time of a file in UTC. The default reads the file system's birth
// time (the modification time where there is none); the simulator gives its
// own, so that its listings are the same on every run.
using FileTimeSource = std::function<LocalTime(const std::filesystem::path&)>;
LocalTime fileCreationTimeUtc(const std::filesystem::path& path);

// Writes the short listing, then the long one, of folder (recursively, entries
// in name order). Listings that cannot be written are skipped.
void produceListings(const std::filesystem::path& folder, const std::filesystem::path& shortListing,
                     const std::filesystem::path& longListing, const FileTimeSource& fileTime = fileCreationTimeUtc);

}  // namespace verevav
