#pragma once
// Tone tracking and character decoding, once per receive block: smooth the
// band, find the strongest bin, estimate signal-to-noise, accept a tone after
// it has repeated (the hit parade), turn tone steps into symbols and symbols
// into characters.

#include <array>
#include <complex>
#include <optional>

#include "modem/modem_config.h"
#include "modem/modem_constants.h"
#include "modem/notch.h"

namespace verevav {

struct ToneDecoder {
    std::array<float, kBandBins> smoothedMagnitude{};  // bins 2992..3292; every other bin is 0
    std::array<float, kBandBins> binMarker{};          // 255 at this block's peak, for the display
    int peakBin = 0;
    int previousPeakBin = 0;
    int hitCount = 0;
    int acceptedBin = 0;
    int lastAcceptedBin = 0;
    float snRatio = 0.0f;
    float snr = 0.0f;          // dB, smoothed
    int squelchLevel = 0;      // trunc(372 - 2.7 snr); smaller = stronger
    int previousSymbol = 0;
};

struct BlockDecision {
    int symbol = -1;                           // -1: the accepted tone did not step
    std::optional<unsigned char> character;    // completed and receivable
};

// Tone step in bins to IFK symbol, for the tone spacing; negative: no symbol.
int symbolFromStep(int stepBins, int toneSpacing);

// Runs one block over the spectrum (bins 0..8192) of the front end.
BlockDecision decodeBlock(ToneDecoder& dec, const ModemConfig& config, const NotchBank& notches,
                          const std::complex<float>* spectrum);

// The part of decodeBlock that the display shows, for when another receiver
// decodes: the smoothed band (notches applied) and the marker at the block's
// peak. Every other field, the tone and the signal-to-noise estimate among
// them, is left to the receiver that decodes.
void showBlock(ToneDecoder& dec, const ModemConfig& config, const NotchBank& notches,
               const std::complex<float>* spectrum);

}  // namespace verevav
