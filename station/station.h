#pragma once
// One station: every record it keeps, and the ports through which it reaches
// the outside world. The program has one; a test or the simulator as many as
// it needs. All procedures over it run on one thread (the UI thread of the
// program, or the simulator's loop).

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "modem/ifk_transmitter.h"
#include "modem/modem_config.h"
#include "modem/receiver.h"
#include "picture/peak_log.h"
#include "selcall/listings.h"
#include "selcall/selcall_state.h"
#include "station/shell_flags.h"
#include "station/station_paths.h"
#include "station/station_ports.h"
#include "station/station_profile.h"

namespace verevav {

// Ids of the main window's timers.
enum TimerId : int {
    kTimestampTimer = 0,  // 970 ms
    kReplyTimer = 1,      // queued answers, with retries
    kSoundingTimer = 2,
    kWaterfallTimer = 3,
    kButtonResetTimer = 4,
    kDataFileTimer = 5,   // Shared/Data.txt, every 5 s
};

inline constexpr const char* kProgramTitle = " VEREVAV v1.00";

struct SchedulingState {
    std::int32_t busyCount = 0;
    // Size of Shared/Data.txt at the previous tick; the file is taken only
    // once its size has stayed the same, so a file still being written is not sent half.
    std::optional<std::uintmax_t> dataFileSize;
};

struct Station {
    Station(const std::filesystem::path& workingFolder, StationPorts ports);
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    StationPorts ports;
    StationPaths paths;
    ShellFlags flags;
    StationProfile profile;
    ModemConfig modem;
    RigSettings rig;
    WindowPlacement window;
    int brightness = 0;            // waterfall brightness, 0..100
    int waterfallIntervalMs = 100; // menus 412 (50) and 413 (100)
    SelcallState selcall;
    HeardList heardList;
    PeakLog peakLog;
    SchedulingState scheduling;
    std::string lastFilePath;
    FileTimeSource fileTimes = fileCreationTimeUtc;  // creation times in the long listing
    PictureMode pictureMode = PictureMode::LoRes;
    std::deque<int> queuedClicks;  // ClickControl: commands waiting to run, in order
    IfkTransmitter transmitter;
    std::unique_ptr<Receiver> receiver;
};

// The start-up of the station core, in order: folders, setup file, listings,
// receiver settings, audio, locator CRC, timers 0, 3 and 5.
void startUp(Station& station);
// Saves the setup file, stops the timers and the audio, unkeys a keyed radio.
void shutDown(Station& station);

// Runs the receiver over received audio (left channel), protocol included.
void receiveAudio(Station& station, std::span<const float> samples);
// Fills out with transmitted audio. Returns the frame at which the text was
// used up and RX was clicked (the click is queued), or -1.
long transmitAudio(Station& station, std::span<float> out);

// A tick of one of the main window's timers.
void onTimer(Station& station, int timerId);

}  // namespace verevav
