#pragma once
// Receiver front end: gathers audio into blocks of 1024 samples, levels each
// block with the gain control, keeps the last 18 blocks and, every block,
// takes the spectrum of the 16 oldest through a Blackman window.

#include <array>
#include <complex>
#include <vector>

#include "modem/fft.h"
#include "modem/modem_config.h"
#include "modem/modem_constants.h"

namespace verevav {

// No audio comes near this: float audio is full scale at 1.0. Up to it the
// largest spectrum the front end can make still squares without overflow.
inline constexpr float kLargestAudioSample = 1.0e12f;

struct ReceiverFrontEnd {
    std::array<float, kBlockSize> block{};
    int blockFill = 0;
    // Ring of 18 blocks; historyOldest is the index of the oldest block in it.
    std::vector<float> history = std::vector<float>(kHistorySize, 0.0f);
    int historyOldest = 0;
    float agcPeak = 0.0f;
    int agcHold = 0;
    RealFft fft;  // its input is the windowed frame, its output the spectrum
};

// Decay of the gain control per sample for the mode (1 for Off, which skips it).
double agcDecay(AgcMode mode);

// Adds one sample (decay from agcDecay, taken once per audio buffer). Returns
// true when it completed a block; the spectrum is then ready in spectrum().
// A sample that is not finite or far beyond any audio level counts as silence.
bool pushReceivedSample(ReceiverFrontEnd& fe, AgcMode mode, double decay, float sample);

inline const std::complex<float>* spectrum(const ReceiverFrontEnd& fe) { return fe.fft.output(); }

}  // namespace verevav
