#pragma once
// The level of the received audio, for the operator's level indicator: how
// loud the input is, whether the sound card's converter reaches full scale
// (clips: the signal is cut off and splatters into the receiver as false
// tones), and whether it is so quiet that the card's own noise may cover the
// band's. Measured by whoever consumes the received ring, never in the audio
// callback.

#include <cstdint>
#include <span>

namespace verevav {

// Samples at or beyond this are counted as clipped: within 0.1 dB of full scale.
inline constexpr float kClipLevel = 0.99f;
// Below this RMS level (dBFS) the input counts as too low.
inline constexpr double kTooLowDb = -50.0;
// Levels shown no lower than this (dBFS); also what silence reads as.
inline constexpr double kLevelFloorDb = -90.0;

struct InputLevel {
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    std::int64_t samples = 0;
    std::int64_t clipped = 0;

    void add(std::span<const float> received);
    // dB below full scale, no lower than kLevelFloorDb.
    double rmsDb() const;
    double peakDb() const;
};

enum class LevelVerdict { NoInput, TooLow, Good, Clipping };

// No samples: NoInput; any clipped sample: Clipping; an RMS below kTooLowDb: TooLow.
LevelVerdict judgeLevel(const InputLevel& level);

// The indicator's verdict over time: a clip is shown for holdMs after the
// last one, so that the operator sees a short one too.
class LevelIndicator {
public:
    explicit LevelIndicator(std::int64_t holdMs = 2000) : holdMs_(holdMs) {}
    LevelVerdict show(const InputLevel& level, std::int64_t nowMs);

private:
    std::int64_t holdMs_;
    std::int64_t lastClipMs_ = -1;
};

}  // namespace verevav
