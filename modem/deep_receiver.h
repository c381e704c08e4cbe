#pragma once
// The deep receiver: the same audio as the standard receiver, decoded from
// textbook non-coherent detection instead of peak tracking. The tone band is
// mixed to baseband and decimated (deep_baseband), the frequency offset found
// from the long-term spectrum of the tone comb (deep_offset), each tone's
// energy integrated over whole symbols (deep_tone_bank) on a recovered symbol
// clock (deep_clock), the energies turned into soft metrics with running
// estimates of signal and noise, and the tone sequence decided by a Viterbi
// decoder that knows which symbols may follow which (deep_viterbi). Tone
// steps become symbols and symbols characters as in the standard receiver.
//
// Until the offset estimate has found the tone comb, a sender far from the
// estimate would lose most of each symbol to the two filters either side of
// its tones. So until then the receiver also listens through trial banks set
// at fractions of a tone spacing from the estimate, a third of the symbol
// rate apart, and decides on whichever has lately fitted single tones best.
// Wherever it moves to listen, by a trial or by the estimate, the tones keep
// their numbers: a move by whole tone spacings turns the numbering by as many,
// so that no symbol is lost to it.
//
// The first symbols after it starts are decided late: the receiver keeps the
// baseband of its first few symbols and decides nothing until its clock and
// listening frequency have settled on them, then hears them all again through
// a bank where it now listens, on the clock as it now stands. A sender off
// tune loses no characters at the start to a clock still finding its place.
//
// It works per symbol, so unlike the standard receiver it must know the
// speed (symbolLengthFactor) as well as the tone spacing. Everything it needs
// is allocated with it: nothing is allocated per sample or block.

#include <array>
#include <complex>
#include <cstdint>
#include <optional>

#include "modem/deep_baseband.h"
#include "modem/deep_clock.h"
#include "modem/deep_offset.h"
#include "modem/deep_tone_bank.h"
#include "modem/deep_viterbi.h"
#include "modem/modem_config.h"

namespace verevav {

inline constexpr int kMostTrialBanks = 24;
// The first symbols are held back this many symbols, until the clock and the
// listening frequency have settled, and then decided again from the baseband
// kept meanwhile.
inline constexpr int kHeldSymbols = 8;
inline constexpr int kLongestDeepSymbol = 64 * kSubBlocksPerSymbol;

// A symbol as the bank heard it: each tone's energy gathered every way, and
// the eighths of the tone that stood out most, which tell how fast the
// channel changes.
struct HeardSymbol {
    std::array<ToneEnergies, kGatherings> energies{};
    std::array<std::complex<double>, 8> eighths{};
};

// The channel's coherence measured over a symbol's halves, quarters and eighths.
inline constexpr int kCoherenceLags = 3;

struct DeepReceiver {
    DeepBaseband baseband;
    OffsetEstimator offset;
    ToneBank bank;
    // Trials 1 .. trialBanks - 1 listen 1, -1, 2, -2 ... trialBanks-ths of a
    // tone spacing from the bank; trialFit[0] is the bank's own.
    std::array<ToneBank, kMostTrialBanks - 1> trials;
    std::array<double, kMostTrialBanks> trialFit{};
    int trialBanks = 1;
    int trialDecisions = 0;
    int chosenTrial = 0;         // 0: the bank itself
    double listeningHz = 0.0;    // where the bank that decides listens
    int toneTurn = 0;            // the tones' numbers less the bank's, modulo 33
    SymbolClock clock;
    ToneViterbi viterbi;
    float symbolLengthFactor = 0.0f;  // the speed last configured for
    int symbolLength = 0;        // baseband samples; 0 until configured
    int toneSpacing = 0;
    // Each way of gathering (Gathering): the running mean energy of a tone
    // not sent, and that of the sent tone above it.
    std::array<double, kGatherings> noise{};
    std::array<double, kGatherings> signal{};
    double symbolRatio = 0.0;    // the last few symbols' energy above the noise, over the noise
    // How alike neighbouring parts of a sent tone are, in magnitude and phase,
    // over halves, quarters and eighths of a symbol: the mean product of each
    // part with its predecessor's conjugate, and the mean energy of a part
    // less its noise.
    std::array<std::complex<double>, kCoherenceLags> partsProduct{};
    std::array<double, kCoherenceLags> partEnergy{};
    int partsHeard = 0;
    Gathering gathering = Gathering::Whole;  // how the symbols are being decided
    bool spreadGathering = true;  // false: always the whole symbol
    int decisions = 0;
    int silentSymbols = 0;       // symbols of digital silence in a row
    int decidedTone = -1;        // the last tone decided; -1 before the first
    int previousSymbol = 33;     // as in the standard receiver; at first no symbol completes a character
    // The baseband since the receiver was configured, while its first symbols
    // are held; then a bank to hear them again with what has been learnt.
    bool holding = true;
    int heldDecisions = 0;
    int heldFill = 0;
    std::array<std::complex<float>, (kHeldSymbols + 3) * kLongestDeepSymbol> held{};
    ToneBank replay;
    std::array<HeardSymbol, kHeldSymbols + 4> replayed{};
    int blockFill = 0;           // samples towards the next 1024-sample block
    float snr = -52.0f;          // dB, on the standard receiver's scale
    int squelchLevel = 512;
    // Characters decided since the last block, for the listener: room for
    // the held symbols decided at once as well as a block's own.
    std::array<unsigned char, kHeldSymbols + 8> pending{};
    int pendingCount = 0;
};

// Adds one sample. Returns true when it completed a 1024-sample block: the
// pending characters and the signal-to-noise estimate are then those of the
// block, as the standard receiver reports them.
bool pushDeepSample(DeepReceiver& rx, const ModemConfig& config, float sample);

// Baseband samples per symbol at a speed (symbolLengthFactor 1, 2 or 4).
int deepSymbolLength(float symbolLengthFactor);

// What the decision of a symbol leaves: the tone decided and, when the tone
// stepped, the symbol and perhaps a character. Exposed for tests.
struct DeepDecision {
    int tone = -1;
    int symbol = -1;
    std::optional<unsigned char> character;
};
DeepDecision decideSymbol(DeepReceiver& rx, const HeardSymbol& heard);

// How alike neighbouring parts of the sent tones have been (lag 0: halves,
// 1: quarters, 2: eighths), 1 for a steady channel and towards 0 for one
// that fades within a part; 1 until measured.
double partsCoherence(const DeepReceiver& rx, int lag);

// The deep receiver's signal-to-noise ratio in 2500 Hz, in dB, from the
// ratio of its signal and noise energies per symbol and the symbol length.
double deepSnrIn2500Hz(double signalToNoise, int symbolLength);

}  // namespace verevav
