#pragma once
// The deep receiver's frequency-offset estimate: a long-term power spectrum
// of the baseband, correlated with the comb of 33 tones. Spectra are taken of
// Hann-windowed blocks four symbols long, overlapping by half, and
// zero-padded four times over: four symbols resolve neighbouring tones well
// even at 1 baud, where a longer block would only add the noise of more
// symbols into every bin that holds one symbol's tone.
// They are added into exponential averages; the offset within +-5 Hz whose
// comb collects the most power wins, refined between grid points by a
// parabola. Until the comb stands clearly above the comb half a tone away
// from it, by more than noise alone makes it, the estimate stays where it was
// (0 at start). Once found it follows the signal continuously, jumping by
// whole tone spacings only to a comb that has clearly collected more than
// one tone's worth more.

#include <array>
#include <complex>

namespace verevav {

class OffsetEstimator {
public:
    static constexpr int kLongestBlock = 4096;
    static constexpr int kShortestBlock = 256;
    static constexpr int kPadding = 4;
    static constexpr int kLargestFft = kLongestBlock * kPadding;
    static constexpr double kRangeHz = 5.0;

    // block: baseband samples per spectrum, a power of two from 256 to 4096.
    OffsetEstimator() : OffsetEstimator(2048) {}
    explicit OffsetEstimator(int block);
    // The block for a symbol length: four symbols, within the bounds.
    static int blockForSymbol(int symbolLength);
    // Starts the averages afresh with another block length. The estimate,
    // and whether it was found, are kept: the sender has not moved.
    void setBlock(int block);
    int block() const { return block_; }
    // One baseband sample; returns true when the estimate was revised.
    bool push(std::complex<float> z, int toneSpacing);
    double offsetHz() const { return offsetHz_; }
    // Where the receiver has been listening until the comb is found: of the
    // combs a whole tone apart, the first estimate takes the one nearest it,
    // so that the tones keep their numbers when the receiver changes over.
    void setHint(double hz) { hint_ = hz, hinted_ = true; }
    // Whether the comb has yet stood out of the noise enough to set the estimate.
    bool found() const { return found_; }
    // How far the best comb stood above the comb half a tone from it, over
    // the mean comb at all offsets, last revision.
    double contrast() const { return contrast_; }
    // The standard deviation of that contrast in noise alone, as averaged so far.
    double contrastDeviation() const { return contrastDeviation_; }
    // Where the best comb stood at the last revision, to the spectrum's
    // resolution, whether or not it stood out enough to move the estimate.
    double strongestHz() const { return strongestHz_; }

private:
    void revise(int toneSpacing);
    int fftSize() const { return block_ * kPadding; }

    int block_ = kLongestBlock;
    std::array<std::complex<float>, kLongestBlock> samples_{};
    int fill_ = 0;
    int blocks_ = 0;
    std::array<float, kLongestBlock> window_{};
    std::array<std::complex<float>, kLargestFft> fft_{};
    std::array<std::complex<float>, kLargestFft / 2> twiddle_{};
    std::array<float, kLargestFft> average_{};
    std::array<float, kLargestFft> longAverage_{};
    double offsetHz_ = 0.0;
    double hint_ = 0.0;
    bool hinted_ = false;
    double contrast_ = 0.0;
    double contrastDeviation_ = 1.0;
    double strongestHz_ = 0.0;
    bool found_ = false;
    bool moved_ = false;  // from where the estimate started
};

// In-place radix-2 FFT of a power-of-two size with the given twiddles
// (e^(-2 pi i k / n) for k < n/2).
void complexFft(std::complex<float>* data, int n, const std::complex<float>* twiddle);

}  // namespace verevav
