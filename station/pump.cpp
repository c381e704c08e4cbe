#include "station/pump.h"

#include <algorithm>

#include "station/run_mode.h"
#include "station/station.h"
#include "station/timer_table.h"

namespace verevav {
namespace {

// At least one frame a piece and a lead of one frame; a lead never larger than
// the ring can hold.
PumpSettings clamped(PumpSettings settings, std::size_t ringCapacity) {
    settings.chunkFrames = std::max(settings.chunkFrames, 1);
    const auto capacity = static_cast<int>(std::min<std::size_t>(ringCapacity, 1 << 30));
    settings.transmitLeadFrames = std::clamp(settings.transmitLeadFrames, 1, std::max(capacity, 1));
    settings.outputLatencyFrames = std::max(settings.outputLatencyFrames, 0);
    return settings;
}

}  // namespace

StationPump::StationPump(Station& station, TimerTable& timers, AudioRings& rings, PumpSettings settings)
    : station_(station),
      timers_(timers),
      rings_(rings),
      settings_(clamped(settings, rings.toPlay.capacity())),
      chunk_(static_cast<std::size_t>(std::max(settings_.chunkFrames, settings_.transmitLeadFrames))) {}

bool StationPump::run() {
    if (running_) return false;
    running_ = true;
    fireTimers();
    runQueuedClicks(station_);
    receive();
    clickRxWhenPlayed();
    transmit();
    running_ = false;
    return true;
}

void StationPump::fireTimers() {
    for (int id; (id = timers_.takeDue()) >= 0;) onTimer(station_, id);
}

void StationPump::receive() {
    const auto piece = std::span<float>(chunk_).first(static_cast<std::size_t>(settings_.chunkFrames));
    while (const std::size_t got = rings_.received.pop(piece)) receiveAudio(station_, piece.first(got));
}

void StationPump::clickRxWhenPlayed() {
    if (rxClickFrame_ < 0) return;
    const std::int64_t played = rings_.framesPlayed.load(std::memory_order_acquire);
    if (played < rxClickFrame_ + settings_.outputLatencyFrames) return;
    rxClickFrame_ = -1;
    clickControl(station_.clicks, kRxButton);
    runQueuedClicks(station_);
}

void StationPump::transmit() {
    if (station_.flags.runMode != RunMode::Transmitting) {
        // The transmit stream has been stopped: nothing consumes the ring now.
        framesGenerated_ -= static_cast<std::int64_t>(rings_.toPlay.drain());
        rxClickFrame_ = -1;
        return;
    }
    const auto lead = static_cast<std::size_t>(settings_.transmitLeadFrames);
    for (std::size_t queued = rings_.toPlay.size(); queued < lead; queued = rings_.toPlay.size()) {
        const auto piece = std::span<float>(chunk_).first(std::min(chunk_.size(), lead - queued));
        const long usedUp = transmitAudio(station_, piece);
        if (usedUp >= 0 && rxClickFrame_ < 0) rxClickFrame_ = framesGenerated_ + usedUp;
        const std::size_t pushed = rings_.toPlay.push(piece);
        framesGenerated_ += static_cast<std::int64_t>(pushed);
        if (pushed < piece.size()) break;  // the ring is full: the sound card is behind
    }
}

}  // namespace verevav
