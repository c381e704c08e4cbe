#include "station/pump.h"

#include <algorithm>
#include <utility>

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
    if (running_ || station_.closed) return false;
    running_ = true;
    fireTimers();
    runQueuedClicks(station_);
    receive();
    clickRxWhenPlayed();
    transmit();
    running_ = false;
    return true;
}

void StationPump::command(int id) {
    clickControl(station_.clicks, id);
    if (running_ || station_.closed) return;  // it runs with the turn's clicks
    running_ = true;
    runQueuedClicks(station_);
    running_ = false;
}

InputLevel StationPump::takeInputLevel() { return std::exchange(inputLevel_, InputLevel{}); }

void StationPump::fireTimers() {
    for (int id; (id = timers_.takeDue()) >= 0;) onTimer(station_, id);
}

void StationPump::receive() {
    const auto piece = std::span<float>(chunk_).first(static_cast<std::size_t>(settings_.chunkFrames));
    while (const std::size_t got = rings_.received.pop(piece)) {
        inputLevel_.add(piece.first(got));
        receiveAudio(station_, piece.first(got));
    }
    // Audio the input callback had to drop still took its time on the air:
    // the receiver hears silence for it, so its clock stays the band's.
    const std::int64_t lost = rings_.framesLost.load(std::memory_order_relaxed);
    std::fill(piece.begin(), piece.end(), 0.0f);
    for (; lostHeard_ < lost;) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(lost - lostHeard_, settings_.chunkFrames));
        receiveAudio(station_, piece.first(n));
        lostHeard_ += static_cast<std::int64_t>(n);
    }
}

void StationPump::clickRxWhenPlayed() {
    if (rxClickFrame_ < 0) return;
    const std::int64_t taken = rings_.framesTaken.load(std::memory_order_acquire);
    if (taken < rxClickFrame_ + settings_.outputLatencyFrames) return;
    rxClickFrame_ = -1;
    clickControl(station_.clicks, kRxButton);
    runQueuedClicks(station_);
}

void StationPump::transmit() {
    const bool transmitting = station_.flags.runMode == RunMode::Transmitting;
    if (transmission_ != 0 && (!transmitting || transmission_ != station_.transmissions)) {
        // The transmission this audio belongs to has ended, even if another
        // has begun since the last turn: what is left of it is never played.
        rings_.discardBefore.store(rings_.framesPushed, std::memory_order_release);
        rxClickFrame_ = -1;
        transmission_ = 0;
    }
    if (!transmitting) return;
    transmission_ = station_.transmissions;
    const auto lead = static_cast<std::int64_t>(settings_.transmitLeadFrames);
    for (std::int64_t queued = framesQueued(rings_); queued < lead; queued = framesQueued(rings_)) {
        const auto piece = std::span<float>(chunk_).first(
            static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(chunk_.size()), lead - queued)));
        const long usedUp = transmitAudio(station_, piece);
        if (usedUp >= 0 && rxClickFrame_ < 0) rxClickFrame_ = rings_.framesPushed + usedUp;
        for (float& sample : piece) sample *= transmitGain_;
        const std::size_t pushed = rings_.toPlay.push(piece);
        rings_.framesPushed += static_cast<std::int64_t>(pushed);
        if (pushed < piece.size()) break;  // the ring is full: the sound card is behind
    }
}

}  // namespace verevav
