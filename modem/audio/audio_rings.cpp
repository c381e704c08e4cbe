/*
 * These are the callback sides of AudioRings. Capture pushes the first sample of each interleaved
 * frame into received and counts frames that did not fit. Play first drains the frames below
 * discardBefore, then fills each output frame with one popped sample on every channel. It
 * publishes framesTaken with release so that framesQueued's acquire load sees it.
 */
#include "modem/audio/audio_rings.h"

namespace verevav {

void captureFrames(AudioRings& rings, const float* interleaved, std::size_t frames, int channels) {
    // A null buffer or a channel count below one does nothing and counts nothing.
    if (!interleaved || channels < 1) return;
    const auto step = static_cast<std::size_t>(channels);
    std::int64_t lost = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const float left = interleaved[i * step];
        // Frames go in one at a time, so while the ring stays full every remaining frame counts as
        // lost. For example, 256 frames offered with 100 free places lose 156.
        if (rings.received.push(std::span<const float>(&left, 1)) == 0) ++lost;
    }
    if (lost) rings.framesLost.fetch_add(lost, std::memory_order_relaxed);
}

void playFrames(AudioRings& rings, float* interleaved, std::size_t frames, int channels) {
    if (!interleaved || channels < 1) return;
    const auto step = static_cast<std::size_t>(channels);
    const std::int64_t discardBefore = rings.discardBefore.load(std::memory_order_acquire);
    std::int64_t taken = rings.framesTaken.load(std::memory_order_relaxed);  // ours alone to change
    std::int64_t silent = 0;
    float sample = 0.0f;
    // Frames of a transmission that has ended are skipped, not played.
    while (taken < discardBefore && rings.toPlay.pop(std::span<float>(&sample, 1)) == 1) ++taken;
    for (std::size_t i = 0; i < frames; ++i) {
        // The reset makes an empty pop play silence rather than repeat the previous sample.
        sample = 0.0f;
        if (rings.toPlay.pop(std::span<float>(&sample, 1)) == 1) ++taken;
        else ++silent;
        for (std::size_t c = 0; c < step; ++c) interleaved[i * step + c] = sample;
    }
    // Stored once per callback, after all pops, so the producer never sees a count ahead of what
    // was taken.
    rings.framesTaken.store(taken, std::memory_order_release);
    if (silent) rings.framesSilent.fetch_add(silent, std::memory_order_relaxed);
}

}  // namespace verevav
