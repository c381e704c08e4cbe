#include "selcall/transmit_scheduling.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "selcall/message_processing.h"
#include "selcall/selcall_station.h"
#include "state/regular_file.h"

namespace verevav {
namespace fs = std::filesystem;

namespace {
constexpr std::size_t kDataFileBytes = 20000;
}

bool channelClear(const SelcallStation& station) {
    return squelchClosed(squelchOf(station)) || !station.flags.txInhibit;
}

void replyTimerTick(SelcallStation& station) {
    if (channelClear(station)) {
        clickControl(station.clicks, kTxButton);
        station.ports.timers.stop(kReplyTimer);
        return;
    }
    // One busy check more; the count is shared by every queued text.
    const std::int32_t checks = station.scheduling.busyCount++;
    if (checks != station.flags.replyRetries) return;
    station.scheduling.busyCount = 0;
    station.ports.timers.stop(kReplyTimer);
    station.ports.ui.focusTransmitWindow();
    station.ports.transmitWindow.replace("");  // whatever waits is given up, typed text included
}

void insertSoundingText(SelcallStation& station) {
    if (!station.flags.soundingTextOn) return;
    station.ports.transmitWindow.insertAtCaret(" ");
    station.ports.transmitWindow.insertAtCaret(station.flags.propSounding ? station.profile.locatorWithCrc
                                                                          : station.profile.soundingMessage);
}

void soundingTimerTick(SelcallStation& station) {
    if (!channelClear(station)) return;  // skipped, not retried
    insertSoundingText(station);
    clickControl(station.clicks, kTxButton);
    station.ports.ui.focusTransmitWindow();
}

void dataFileTimerTick(SelcallStation& station) {
    SchedulingState& scheduling = station.scheduling;
    const fs::path& path = station.paths.dataFile;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        scheduling.dataFileSize.reset();
        scheduling.undeletedDataFile.reset();
        return;
    }
    // Taken only when its size has not changed since the previous tick.
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (scheduling.dataFileSize != size) {
        scheduling.dataFileSize = size;
        return;
    }
    const FileRead file = readRegularFile(path, kDataFileBytes);
    if (!file.opened || file.failed) return;  // the next tick tries again
    const DropFileSeen seen{file.size, file.modifiedNs, std::hash<std::string>{}(file.content)};
    if (scheduling.undeletedDataFile == seen) return;  // sent already, and still the same
    station.ports.transmitWindow.insertAtCaret(file.content);
    scheduling.dataFileSize.reset();
    station.ports.timers.start(kReplyTimer, randomDelay(station));
    const int error = ::unlink(path.c_str()) == 0 ? 0 : errno;
    if (error == 0 || error == ENOENT) {
        scheduling.undeletedDataFile.reset();
        return;
    }
    // Left where it is (a read-only folder): sent this once, and said so once.
    scheduling.undeletedDataFile = seen;
    station.ports.ui.showWarning("Shared/" + path.filename().string() + " was sent but cannot be deleted (" +
                                     std::strerror(error) + "); it is sent again only when it changes.",
                                 "Warning!");
}

}  // namespace verevav
