#pragma once
// The station as the selective-call protocol sees it: the protocol's own
// records, and the station's records and ports that it reads and changes,
// lent to it by the station (station/station.h) that owns them.

#include <cstdint>
#include <optional>
#include <string>

#include "modem/modem_config.h"
#include "modem/receiver.h"
#include "picture/peak_log.h"
#include "picture/picture_mode.h"
#include "picture/picture_station.h"
#include "selcall/listings.h"
#include "selcall/selcall_state.h"
#include "state/click_queue.h"
#include "state/shell_flags.h"
#include "state/station_paths.h"
#include "state/station_ports.h"
#include "state/station_profile.h"

namespace verevav {

// A drop file as it was taken: its size, modification time and the text sent.
struct DropFileSeen {
    std::uintmax_t size = 0;
    std::int64_t modifiedNs = 0;
    std::size_t textHash = 0;
    friend bool operator==(const DropFileSeen&, const DropFileSeen&) = default;
};

struct SchedulingState {
    std::int32_t busyCount = 0;
    // Size of Shared/Data.txt at the previous tick; the file is taken only
    // once its size has stayed the same, so a file still being written is not sent half.
    std::optional<std::uintmax_t> dataFileSize;
    // A drop file that was sent but could not be deleted: it is not sent
    // again until it changes.
    std::optional<DropFileSeen> undeletedDataFile;
};

struct SelcallStation {
    SelcallStation(StationPorts stationPorts, const StationPaths& stationPaths, ShellFlags& shellFlags,
                   StationProfile& stationProfile, ModemConfig& modemConfig, const Receiver& stationReceiver,
                   ClickQueue& clickQueue)
        : ports(stationPorts), paths(stationPaths), flags(shellFlags), profile(stationProfile), modem(modemConfig),
          receiver(stationReceiver), clicks(clickQueue) {}
    SelcallStation(const SelcallStation&) = delete;  // its references would be shared
    SelcallStation& operator=(const SelcallStation&) = delete;

    // Lent by the station.
    StationPorts ports;
    const StationPaths& paths;
    ShellFlags& flags;
    StationProfile& profile;
    ModemConfig& modem;        // the remote speed changes set it
    const Receiver& receiver;  // squelch, snr, RxHistory and peak of the current block
    ClickQueue& clicks;

    // The protocol's own.
    SelcallState selcall{};
    HeardList heardList{};
    PeakLog peakLog{};
    SchedulingState scheduling{};
    std::string lastFilePath{};
    FileTimeSource fileTimes = fileCreationTimeUtc;  // creation times in the long listing
    PictureMode pictureMode = PictureMode::LoRes;
    PictureRecords picture{};
};

inline Squelch squelchOf(const SelcallStation& station) { return squelchOf(station.receiver, station.modem); }

// Switches Active mode on, as button 315 does when it is off (also the remote "*").
void switchActiveModeOn(SelcallStation& station);

// Produces the short and long listings of the shared folder under the current names.
void refreshListings(SelcallStation& station);

}  // namespace verevav
