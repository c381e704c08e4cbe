#include "modem/tone_decoder.h"

#include <algorithm>
#include <cmath>

#include "modem/varicode.h"

namespace verevav {
namespace {

constexpr double kSmoothingStep = 0.13333333;
constexpr float kSnRatioFloor = 0.0001f;

float& band(std::array<float, kBandBins>& bins, int k) { return bins[static_cast<std::size_t>(k - kBandFirstBin)]; }

float bandOrZero(const std::array<float, kBandBins>& bins, int k) {
    if (k < kBandFirstBin || k > kBandLastBin) return 0.0f;
    return bins[static_cast<std::size_t>(k - kBandFirstBin)];
}

void smoothBand(ToneDecoder& dec, const ModemConfig& config, const NotchBank& notches,
                const std::complex<float>* spectrum) {
    const double factor = (config.averagingFast ? 3 : 1) * kSmoothingStep;
    for (int k = kBandFirstBin; k <= kBandLastBin; ++k) {
        band(dec.binMarker, k) = 0.0f;
        const float re = spectrum[k].real();
        const float im = spectrum[k].imag();
        const float m = std::sqrt(re * re + im * im);
        float& s = band(dec.smoothedMagnitude, k);
        s = s + static_cast<float>((m - s) * factor);
        applyNotchesAt(k, notches, dec.smoothedMagnitude, kBandFirstBin);
    }
}

// Strongest bin of the search window; the lower bin wins a tie.
int findPeak(const ToneDecoder& dec) {
    float best = 0.0f;
    int peak = 0;
    for (int k = kSearchFirstBin; k <= kSearchLastBin; ++k) {
        const float value = dec.smoothedMagnitude[static_cast<std::size_t>(k - kBandFirstBin)];
        if (value > best) {
            best = value;
            peak = k;
        }
    }
    return peak;
}

void estimateSignalToNoise(ToneDecoder& dec) {
    float total = 0.0f;
    for (float s : dec.smoothedMagnitude) total += s * s;
    const int p = dec.peakBin;
    const float centre = bandOrZero(dec.smoothedMagnitude, p);
    const float below = bandOrZero(dec.smoothedMagnitude, p - 1);
    const float above = bandOrZero(dec.smoothedMagnitude, p + 1);
    const float signal = 0.3f * below * below + centre * centre + 0.3f * above * above;
    const float noise = total - signal;
    float ratio = signal / noise;
    if (!(ratio >= kSnRatioFloor)) ratio = kSnRatioFloor;  // also catches 0/0
    dec.snRatio = ratio;
    // A block with a peak and no noise at all (after a signal, digital silence
    // underflows every square but the peak's) gives an infinite ratio, and the
    // smoothing alone would keep snr infinite for good: it starts afresh, as
    // from a NaN.
    if (!std::isfinite(dec.snr)) dec.snr = 0.0001f;
    dec.snr = static_cast<float>(0.95 * dec.snr + 0.05 * (10 * std::log10(dec.snRatio) - 12));
    // A perfectly clean tone (no noise at all) gives an infinite ratio; keep
    // the level a number rather than converting infinity to an int.
    const double level = 372 - 2.7 * dec.snr;
    dec.squelchLevel = static_cast<int>(std::clamp(level, -1.0e6, 1.0e6));
}

// A new tone counts only once the peak has repeated more than hitParadeCount
// times; a block with another peak does not clear the count.
void runHitParade(ToneDecoder& dec, const ModemConfig& config) {
    if (dec.peakBin == dec.previousPeakBin) ++dec.hitCount;
    dec.previousPeakBin = dec.peakBin;
    if (dec.hitCount > config.hitParadeCount) {
        dec.acceptedBin = dec.peakBin;
        dec.hitCount = 0;
    }
}

// The display's marker: the peak of the block, none when the band is silent.
void markPeak(ToneDecoder& dec, int peak) {
    if (peak != 0) band(dec.binMarker, peak) = 255.0f;
}

}  // namespace

int symbolFromStep(int stepBins, int toneSpacing) {
    int d = toneSpacing == 4 ? static_cast<int>(std::floor((stepBins + 1) / 4.0))
                             : static_cast<int>(std::floor(stepBins / 3.0 + 0.5));
    if (d < 0) d += 33;
    return d - 1;
}

BlockDecision decodeBlock(ToneDecoder& dec, const ModemConfig& config, const NotchBank& notches,
                          const std::complex<float>* spectrum) {
    smoothBand(dec, config, notches, spectrum);
    dec.peakBin = findPeak(dec);
    estimateSignalToNoise(dec);
    markPeak(dec, dec.peakBin);
    runHitParade(dec, config);

    BlockDecision decision;
    decision.symbol = symbolFromStep(dec.acceptedBin - dec.lastAcceptedBin, config.toneSpacing);
    dec.lastAcceptedBin = dec.acceptedBin;
    if (decision.symbol < 0) return decision;
    decision.character = assembleCharacter(dec.previousSymbol, decision.symbol);
    dec.previousSymbol = decision.symbol;
    return decision;
}

void showBlock(ToneDecoder& dec, const ModemConfig& config, const NotchBank& notches,
               const std::complex<float>* spectrum) {
    smoothBand(dec, config, notches, spectrum);
    markPeak(dec, findPeak(dec));
}

}  // namespace verevav
