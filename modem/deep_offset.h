#pragma once
// The deep receiver's frequency-offset estimate: a long-term power spectrum
// of the baseband, correlated with the comb of 33 tones. Every 2048 baseband
// samples (8.192 s, long enough to resolve tones 1.46 Hz apart) a
// Hann-windowed spectrum of them (zero-padded to 8192 points, 0.031 Hz
// apart) is added into an exponential average; the offset
// within +-5 Hz whose comb collects the most power wins, refined between grid
// points by a parabola. Until the comb stands clearly above what noise alone
// gives, the estimate stays where it was (0 at start). After the first two
// minutes of spectra it follows the signal continuously, never jumping by a
// whole tone spacing.

#include <array>
#include <complex>

namespace verevav {

class OffsetEstimator {
public:
    static constexpr int kBlock = 2048;
    static constexpr int kFftSize = 8192;
    static constexpr double kRangeHz = 5.0;

    OffsetEstimator();
    // One baseband sample; returns true when the estimate was revised.
    bool push(std::complex<float> z, int toneSpacing);
    double offsetHz() const { return offsetHz_; }
    // Comb power over the mean comb power at all offsets, last revision.
    double contrast() const { return contrast_; }

private:
    void revise(int toneSpacing);

    std::array<std::complex<float>, kBlock> block_{};
    int fill_ = 0;
    int blocks_ = 0;
    std::array<float, kBlock> window_{};
    std::array<std::complex<float>, kFftSize> fft_{};
    std::array<std::complex<float>, kFftSize / 2> twiddle_{};
    std::array<float, kFftSize> average_{};
    std::array<float, kFftSize> longAverage_{};
    double offsetHz_ = 0.0;
    double contrast_ = 0.0;
};

// In-place radix-2 FFT of a power-of-two size with the given twiddles
// (e^(-2 pi i k / n) for k < n/2).
void complexFft(std::complex<float>* data, int n, const std::complex<float>* twiddle);

}  // namespace verevav
