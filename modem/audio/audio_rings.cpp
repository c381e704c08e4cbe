#include "modem/audio/audio_rings.h"

namespace verevav {

void captureFrames(AudioRings& rings, const float* interleaved, std::size_t frames, int channels) {
    if (!interleaved) return;
    const auto step = static_cast<std::size_t>(channels);
    std::int64_t lost = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const float left = interleaved[i * step];
        if (rings.received.push(std::span<const float>(&left, 1)) == 0) ++lost;
    }
    if (lost) rings.framesLost.fetch_add(lost, std::memory_order_relaxed);
}

void playFrames(AudioRings& rings, float* interleaved, std::size_t frames, int channels) {
    const auto step = static_cast<std::size_t>(channels);
    std::int64_t played = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        float sample = 0.0f;
        if (rings.toPlay.pop(std::span<float>(&sample, 1)) == 1) ++played;
        for (std::size_t c = 0; c < step; ++c) interleaved[i * step + c] = sample;
    }
    rings.framesPlayed.fetch_add(played, std::memory_order_release);
    if (played < static_cast<std::int64_t>(frames))
        rings.framesSilent.fetch_add(static_cast<std::int64_t>(frames) - played, std::memory_order_relaxed);
}

}  // namespace verevav
