#pragma once
// One station: every record it keeps, and the ports through which it reaches
// the outside world. The program has one; a test or the simulator as many as
// it needs. All procedures over it run on one thread (the UI thread of the
// program, or the simulator's loop), driven by its pump (station/pump.h).

#include <filesystem>
#include <memory>
#include <span>

#include "modem/ifk_transmitter.h"
#include "modem/modem_config.h"
#include "modem/receiver.h"
#include "station/squelch_lines.h"
#include "selcall/selcall_station.h"
#include "state/click_queue.h"
#include "state/shell_flags.h"
#include "state/station_paths.h"
#include "state/station_ports.h"
#include "state/station_profile.h"
#include "station/event_report.h"
#include "station/setup_file.h"

namespace verevav {

// The longest picture (mode V, about 1150 s) behind its announcement at the
// slowest speed, with room to spare.
inline constexpr int kDefaultTransmitLimitSeconds = 1380;

struct Station {
    Station(const std::filesystem::path& workingFolder, StationPorts ports);
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    StationPorts ports;
    StationPaths paths;
    ShellFlags flags;
    StationProfile profile;
    ModemConfig modem;
    SquelchLines squelchLines;     // the line of each receiver; modem.squelchThreshold is the one in use
    RigSettings rig;
    WindowPlacement window;
    int brightness = 0;            // waterfall brightness, 0..100
    int waterfallIntervalMs = 100; // menus 412 (50) and 413 (100)
    ClickQueue clicks;             // ClickControl: commands waiting to run, in order
    int transmissions = 0;         // counts the starts of command 309: each has its own audio
    // The longest a transmission may last before the station ends it; 0: no
    // limit (verevav.ini, transmit_limit_seconds).
    int transmitLimitSeconds = kDefaultTransmitLimitSeconds;
    bool closed = false;           // shut down: nothing runs any more
    EventReport reported;          // what the station's events remember between them
    IfkTransmitter transmitter;
    const std::unique_ptr<Receiver> receiver;
    SelcallStation protocol;       // the protocol's records; it borrows the ones above
    // Reads picture files for the send window: the shell's (Qt in the
    // program, an image library in the tools). None: no picture is sent.
    PictureLoader* pictureLoader = nullptr;
};

// The start-up of the station core, in order: folders, setup file, listings,
// receiver settings, audio, locator CRC, timers 0, 3 and 5.
void startUp(Station& station);
// Saves the setup file, stops the timers and the audio, unkeys a keyed radio.
// A setup file that could not be saved is kept as it was; the result says
// why, for the shell to tell the operator.
SetupSaveResult shutDown(Station& station);

// Moves the squelch line to the row of the receiver and speed in use when
// either has changed since it was placed (station/squelch_lines.h).
void placeSquelchLine(Station& station);

// Runs the receiver over received audio (left channel), protocol included.
void receiveAudio(Station& station, std::span<const float> samples);
// Fills out with transmitted audio. Returns the frame of the first symbol
// boundary at which the text was used up, or -1. The station switches to
// receive once the sound card has played that frame (the pump sees to it).
long transmitAudio(Station& station, std::span<float> out);

// A tick of one of the main window's timers.
void onTimer(Station& station, int timerId);

}  // namespace verevav
