#pragma once
// First stage of the deep receiver: the tone band mixed down to baseband
// around a fixed centre and decimated by 32, to complex samples at 250 Hz.
// The low-pass is a 256-tap Blackman-windowed sinc, evaluated only for the
// samples kept (polyphase), so a sample costs a few multiplications.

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
    std::array<float, kTaps> taps_{};
    std::array<std::complex<float>, 16384> mixer_{};
    std::array<std::complex<float>, 2 * kTaps> ring_{};  // doubled, so a window is contiguous
    int newest_ = 0;
    int mixerIndex_ = 0;
    int phase_ = 0;
};

}  // namespace verevav
