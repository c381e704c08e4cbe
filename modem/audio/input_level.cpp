/*
 * Accumulates peak, sum of squares, sample count and clip count over every add call, with no reset
 * here. It turns amplitudes into dBFS clamped at a floor, judges the verdict in a fixed order, and
 * holds a Clipping verdict for a while.
 */
#include "modem/audio/input_level.h"

#include <algorithm>
#include <cmath>

namespace verevav {

namespace {

double decibels(double amplitude) {
    // 20·log10(amplitude): 1.0 reads 0 dB and 0.5 about −6 dB. Zero, or anything below −90 dB,
    // reads −90.
    return amplitude > 0.0 ? std::max(20.0 * std::log10(amplitude), kLevelFloorDb) : kLevelFloorDb;
}

}  // namespace

void InputLevel::add(std::span<const float> received) {
    for (const float x : received) {
        const float magnitude = std::fabs(x);
        peak = std::max(peak, magnitude);
        sumOfSquares += static_cast<double>(x) * x;
        // Uses the magnitude, so a negative sample near full scale counts as clipped too.
        if (magnitude >= kClipLevel) ++clipped;
    }
    samples += static_cast<std::int64_t>(received.size());
}

double InputLevel::rmsDb() const {
    // RMS over all samples since construction; for example, a constant 0.01 gives −40 dB.
    return samples > 0 ? decibels(std::sqrt(sumOfSquares / static_cast<double>(samples))) : kLevelFloorDb;
}

double InputLevel::peakDb() const { return decibels(peak); }

LevelVerdict judgeLevel(const InputLevel& level) {
    if (level.samples == 0) return LevelVerdict::NoInput;
    // Clipping is checked before TooLow, so a single clipped sample decides, however quiet the
    // average.
    if (level.clipped > 0) return LevelVerdict::Clipping;
    if (level.rmsDb() < kTooLowDb) return LevelVerdict::TooLow;
    return LevelVerdict::Good;
}

LevelVerdict LevelIndicator::show(const InputLevel& level, std::int64_t nowMs) {
    const LevelVerdict now = judgeLevel(level);
    if (now == LevelVerdict::Clipping) lastClipMs_ = nowMs;
    // −1 means no clip seen yet. With the 2000 ms hold, a clip at 1000 ms shows until 2999 ms.
    // Because clipped accumulates, the verdict drops back only once the caller passes a level that
    // has no clipped samples.
    if (lastClipMs_ >= 0 && nowMs - lastClipMs_ < holdMs_) return LevelVerdict::Clipping;
    return now;
}

}  // namespace verevav
