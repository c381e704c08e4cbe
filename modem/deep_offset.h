#pragma once
// The deep receiver's frequency-offset estimate: a long-term power spectrum
// of the baseband, correlated with the comb of 33 tones. Every 1024 baseband
// samples a Hann-windowed spectrum of the latest 2048 (8.192 s, long enough
// to resolve tones 1.46 Hz apart; zero-padded to 8192 points, 0.031 Hz
// apart) is added into an exponential average; the offset
// within +-5 Hz whose comb collects the most power wins, refined between grid
// points by a parabola. Until the comb stands clearly above what noise alone
// gives, the estimate stays where it was (0 at start). Once found it follows
// the signal continuously, jumping by whole tone spacings only to a comb
// that has clearly collected more than one tone's worth more.

#include <array>
#include <complex>

namespace verevav {

class OffsetEstimator {
public:
    static constexpr int kBlock = 2048;
    static constexpr int kHop = kBlock / 2;
    static constexpr int kFftSize = 8192;
    static constexpr double kRangeHz = 5.0;

    OffsetEstimator();
    // One baseband sample; returns true when the estimate was revised.
    bool push(std::complex<float> z, int toneSpacing);
    double offsetHz() const { return offsetHz_; }
    // Whether the comb has yet stood out of the noise enough to set the estimate.
    bool found() const { return found_; }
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
    bool found_ = false;
};

// In-place radix-2 FFT of a power-of-two size with the given twiddles
// (e^(-2 pi i k / n) for k < n/2).
void complexFft(std::complex<float>* data, int n, const std::complex<float>* twiddle);

}  // namespace verevav
