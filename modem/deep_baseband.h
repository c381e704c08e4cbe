#pragma once
// First stage of the deep receiver: the tone band mixed down to baseband
// around a fixed centre and decimated by 32, to complex samples at 250 Hz.
// The low-pass is a 256-tap Blackman-windowed sinc, evaluated only for the
// samples kept (polyphase). It runs in transposed form: each mixed sample is
// added into the 8 outputs whose windows hold it, so a sample costs 16
// independent multiply-adds and no history beyond the current 32 samples is
// kept. Every output still sums its window from the oldest sample to the newest.

#include <array>
#include <complex>
#include <optional>

namespace verevav {

inline constexpr int kDeepDecimation = 32;
inline constexpr double kDeepRate = 8000.0 / kDeepDecimation;  // 250 Hz
// The mixer's centre: FFT bin 3128, 1527.34375 Hz, between the middle tones
// of either spacing. The mixer repeats itself every 16384 samples.
inline constexpr int kDeepCentreBin = 3128;
inline constexpr double kDeepCentreHz = kDeepCentreBin * 8000.0 / 16384.0;

class DeepBaseband {
public:
    static constexpr int kTaps = 256;
    DeepBaseband();
    // One audio sample in; every 32nd call a baseband sample out.
    std::optional<std::complex<float>> push(float sample);
    // Gain of the low-pass at a frequency relative to the centre.
    double gainAt(double hz) const;

private:
    static constexpr int kPending = kTaps / kDeepDecimation;  // outputs a sample belongs to
    static constexpr int kMixerLength = 16384;
    static_assert(kMixerLength % kDeepDecimation == 0, "a period never wraps the mixer");

    std::array<float, kTaps> taps_{};
    // The taps a sample meets at each place in the decimation period: for
    // pending output j (0 = the next one out) the tap 32 (7 - j) + place.
    std::array<std::array<float, kPending>, kDeepDecimation> tapsByPlace_{};
    std::array<float, kMixerLength> mixerRe_{};
    std::array<float, kMixerLength> mixerIm_{};
    std::array<float, kDeepDecimation> input_{};  // this period's samples so far
    std::array<float, kPending> sumRe_{};  // partial outputs, the next one out first
    std::array<float, kPending> sumIm_{};
    int mixerIndex_ = 0;
    int phase_ = 0;
};

}  // namespace verevav
