#include "selcall/transmit_scheduling.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "selcall/message_processing.h"
#include "selcall/selcall_station.h"

namespace verevav {
namespace fs = std::filesystem;

namespace {
constexpr std::uintmax_t kDataFileBytes = 20000;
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
    std::error_code error;
    const fs::path& path = station.paths.dataFile;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) {
        station.scheduling.dataFileSize.reset();
        return;
    }
    // Taken only when its size has not changed since the previous tick.
    if (station.scheduling.dataFileSize != size) {
        station.scheduling.dataFileSize = size;
        return;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) return;  // the next tick tries again
    std::string text(std::min(size, kDataFileBytes), '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    file.close();
    station.ports.transmitWindow.insertAtCaret(text);
    fs::remove(path, error);
    station.scheduling.dataFileSize.reset();
    station.ports.timers.start(kReplyTimer, randomDelay(station));
}

}  // namespace verevav
