#pragma once
// The setup file "VEZIVUz100_setup.txt": twenty values, one per line, then a
// description for a person who edits it by hand.

#include <filesystem>
#include <string>

#include "state/station_profile.h"

namespace verevav {

struct SetupValues {
    RigSettings rig;
    int brightness = 0;
    int inputDevice = 0;
    int outputDevice = 0;
    StationProfile profile;  // callsign, qtcMessage, qth, locatorPower, soundingMessage
    WindowPlacement window;
};

// The content of a new setup file.
std::string defaultSetupText();

// Loads the file; a missing file is first created with the default content.
// A file that can be neither created nor read gives the fallback values.
// Only the twenty lines are read, each at most its capacity and a line end.
SetupValues loadSetupFile(const std::filesystem::path& path);

// Parses the text of a setup file as the loader reads it.
SetupValues parseSetupText(const std::string& text);

// What a save did: saved, or a short reason why not (for stderr).
struct SetupSaveResult {
    bool saved = false;
    std::string reason;
};

// Writes the current values to a new file beside the old one and puts it in
// the old one's place. A save that fails anywhere keeps the old file whole.
SetupSaveResult saveSetupFile(const std::filesystem::path& path, SetupValues values);

// The texts as the file keeps them: without line ends and clipped to their
// fields, so that no value can spill into the next line.
SetupValues clippedSetupValues(SetupValues values);
std::string setupText(SetupValues values);

}  // namespace verevav
