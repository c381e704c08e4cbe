#include "modem/deep_receiver.h"

#include <algorithm>
#include <cmath>

#include "modem/varicode.h"

namespace verevav {
namespace {

constexpr double kNoiseAveraging = 1.0 / 16;
constexpr double kSignalAveraging = 1.0 / 8;
constexpr double kSquelchAveraging = 1.0 / 3;
// Neighbouring parts of the sent tones are compared over about this many
// symbols, once this many have been heard, of those whose strongest tone
// stands this far above the noise (which noise alone all but never does).
constexpr double kPartsAveraging = 1.0 / 48;
constexpr int kPartsNeeded = 24;
constexpr double kPartsClear = 10.0;
// Parts of a symbol count as alike from this coherence up: the whole symbol
// is heard while its halves are alike, filters beside the tone while its
// quarters are, and eighths apart only where quarters differ and eighths
// do too. Measured on the fading channels of the offline tool: a steady
// signal keeps its halves' coherence above 0.96 down to where the receiver
// makes 40 % errors; fading of 0.1 Hz brings it to 0.85 at 0.25 baud, of
// 0.5 Hz to 0.76 at 1 baud and 0.08 at 0.25 baud.
constexpr double kCoherent = 0.9;
constexpr double kEighthsCoherent = 0.85;
// A change away from the gathering in use needs the coherence this far past
// the threshold, so that the choice does not flap.
constexpr double kHysteresis = 0.03;
// Smoothing of the reported signal-to-noise ratio per block, as the standard receiver's.
constexpr double kSnrSmoothing = 0.05;
// The standard receiver's reading against the SNR in 2500 Hz of a signal
// through the test channel, -10 to -25 dB (measured at 0.5 baud): about
// 0.79 x SNR - 7 dB. The deep receiver reports on that scale, so that a
// squelch threshold and a signal report mean the same on either receiver.
constexpr double kStandardScaleSlope = 0.787;
constexpr double kStandardScaleOffset = -7.0;

// The trial banks' fits are compared over about this many symbols.
constexpr double kTrialAveraging = 1.0 / 8;
// How much better than the estimate's own bank another must have fitted, over
// the square root of the symbols averaged, to be chosen instead.
constexpr double kTrialMargin = 0.5;

// How far trial k listens from the bank (0 for the bank itself): alternately
// above and below it, nearest first, so that a station tuned close to the
// estimate is heard through trials that number its tones alike.
double trialStep(const DeepReceiver& rx, int k) {
    const int steps = k % 2 == 1 ? (k + 1) / 2 : -(k / 2);
    return rx.toneSpacing * kBinWidthHz * steps / rx.trialBanks;
}

void configure(DeepReceiver& rx, int symbolLength, int toneSpacing) {
    rx.symbolLength = symbolLength;
    rx.toneSpacing = toneSpacing;
    if (const int block = OffsetEstimator::blockForSymbol(symbolLength); block != rx.offset.block()) rx.offset.setBlock(block);
    rx.bank.configure(rx.baseband, symbolLength, toneSpacing, rx.offset.offsetHz());
    // Trial banks a third of the symbol rate apart across one tone spacing,
    // centred on the estimate.
    const double symbolRate = kDeepRate / symbolLength;
    rx.trialBanks = std::clamp(static_cast<int>(std::ceil(3.0 * toneSpacing * kBinWidthHz / symbolRate)), 1, kMostTrialBanks);
    for (int k = 1; k < rx.trialBanks; ++k)
        rx.trials[static_cast<std::size_t>(k - 1)].configure(rx.baseband, symbolLength, toneSpacing,
                                                             rx.offset.offsetHz() + trialStep(rx, k));
    rx.trialFit.fill(0.0);
    rx.trialDecisions = 0;
    rx.chosenTrial = 0;
    rx.listeningHz = rx.offset.offsetHz();
    rx.clock.reset();
    rx.viterbi.reset();
    rx.decisions = 0;
    rx.silentSymbols = 0;
    rx.partsProduct.fill({});
    rx.partEnergy.fill(0.0);
    rx.partsHeard = 0;
    rx.gathering = Gathering::Whole;
    rx.holding = true;
    rx.heldDecisions = 0;
    rx.heldFill = 0;
}

// Bank 0 is the estimate's own, 1 .. trialBanks - 1 the trials.
const ToneBank& bankAt(const DeepReceiver& rx, int k) {
    return k == 0 ? rx.bank : rx.trials[static_cast<std::size_t>(k - 1)];
}

// Listening at hz from now on: a move by whole tones turns the numbering by
// as many, so that a tone keeps its number. Returns the whole tones moved.
int listenAt(DeepReceiver& rx, double hz) {
    const double toneHz = rx.toneSpacing * kBinWidthHz;
    const int tones = static_cast<int>(std::lround((hz - rx.listeningHz) / toneHz));
    rx.toneTurn = ((rx.toneTurn + tones) % kToneCount + kToneCount) % kToneCount;
    rx.listeningHz = hz;
    return tones;
}

// A revised offset estimate. When it is first found, the receiver changes
// over from the trial it had chosen, taking that trial's filters with what
// they have integrated, so that the symbol being heard is not lost.
void followEstimate(DeepReceiver& rx, bool wasFound) {
    if (!rx.offset.found()) return;
    if (!wasFound && rx.chosenTrial != 0) rx.bank = bankAt(rx, rx.chosenTrial);
    rx.chosenTrial = 0;
    const double hz = rx.offset.offsetHz();
    if (const int tones = listenAt(rx, hz); tones != 0) rx.bank.turn(tones);
    rx.bank.setOffset(hz);
}

// At each decision before the offset is found: how well each bank's symbol
// fits a single tone, averaged, and the best of them chosen for the next.
void judgeTrials(DeepReceiver& rx) {
    ++rx.trialDecisions;
    const double weight = std::max(kTrialAveraging, 1.0 / rx.trialDecisions);
    ToneEnergies energies;
    int best = 0;
    for (int k = 0; k < rx.trialBanks; ++k) {
        bankAt(rx, k).energies(energies);
        double& fit = rx.trialFit[static_cast<std::size_t>(k)];
        fit += (singleToneFit(energies) - fit) * weight;
        if (fit > rx.trialFit[static_cast<std::size_t>(best)]) best = k;
    }
    // The estimate itself is kept unless another trial has fitted clearly
    // better: a few noisy symbols must not pull a station tuned right on
    // through a filter beside its tones.
    const double symbols = std::min(static_cast<double>(rx.trialDecisions), 2.0 / kTrialAveraging - 1.0);
    if (rx.trialFit[static_cast<std::size_t>(best)] < rx.trialFit[0] * (1.0 + kTrialMargin / std::sqrt(symbols))) best = 0;
    rx.chosenTrial = best;
    listenAt(rx, bankAt(rx, best).offsetHz());
}

// A symbol from the bank that decides, in the numbering the tones have had so far.
void hear(const ToneBank& bank, int toneTurn, HeardSymbol& out) {
    bank.gatheredEnergies(out.energies);
    const ToneEnergies& sides = out.energies[static_cast<std::size_t>(Gathering::HalfRateSides)];
    bank.eighths(static_cast<int>(std::max_element(sides.begin(), sides.end()) - sides.begin()), out.eighths);
    for (ToneEnergies& e : out.energies) std::rotate(e.begin(), e.end() - toneTurn, e.end());
}

// A tone decided: when it stepped from the last, its symbol and perhaps a character.
DeepDecision completeSymbol(DeepReceiver& rx, int tone) {
    DeepDecision d;
    d.tone = tone;
    if (rx.decidedTone >= 0 && tone != rx.decidedTone) {
        d.symbol = (tone - rx.decidedTone + kToneCount) % kToneCount - 1;
        d.character = assembleCharacter(rx.previousSymbol, d.symbol);
        rx.previousSymbol = d.symbol;
    }
    rx.decidedTone = tone;
    return d;
}

void keepCharacter(DeepReceiver& rx, const DeepDecision& d) {
    if (d.character && rx.pendingCount < static_cast<int>(rx.pending.size()))
        rx.pending[static_cast<std::size_t>(rx.pendingCount++)] = *d.character;
}

}  // namespace

double partsCoherence(const DeepReceiver& rx, int lag) {
    const auto l = static_cast<std::size_t>(lag);
    // A strong signal's parts are compared closely in fewer symbols than a
    // weak one's: from a symbol's signal-to-noise ratio of 20 (13 dB) down,
    // the full count, and a third of it from 60 (18 dB) up.
    const double ratio = rx.noise[0] > 0.0 ? rx.signal[0] / rx.noise[0] : 0.0;
    const double needed = std::clamp(kPartsNeeded * 20.0 / std::max(ratio, 1e-9), kPartsNeeded / 3.0, 1.0 * kPartsNeeded);
    if (rx.partsHeard < needed || !(rx.partEnergy[l] > 0.0)) return 1.0;
    return std::min(std::abs(rx.partsProduct[l]) / rx.partEnergy[l], 1.0);
}

namespace {

// The neighbouring parts of a tone that stands clearly out of the noise.
void measureCoherence(DeepReceiver& rx, const HeardSymbol& heard) {
    ++rx.partsHeard;
    const double weight = std::max(kPartsAveraging, 1.0 / rx.partsHeard);
    for (int lag = 0; lag < kCoherenceLags; ++lag) {
        const int parts = 2 << lag, length = 8 / parts;
        std::array<std::complex<double>, 8> part{};
        for (int p = 0; p < parts; ++p)
            for (int i = p * length; i < (p + 1) * length; ++i) part[static_cast<std::size_t>(p)] += heard.eighths[static_cast<std::size_t>(i)];
        std::complex<double> product;
        double energy = 0.0;
        for (std::size_t p = 0; p < static_cast<std::size_t>(parts); ++p) {
            energy += std::norm(part[p]);
            if (p > 0) product += part[p] * std::conj(part[p - 1]);
        }
        // A part holds its share of the whole symbol's noise.
        energy = energy / parts - rx.noise[0] / parts;
        product /= parts - 1;
        const auto l = static_cast<std::size_t>(lag);
        rx.partsProduct[l] += (product - rx.partsProduct[l]) * weight;
        rx.partEnergy[l] += (energy - rx.partEnergy[l]) * weight;
    }
}

// The gathering the channel needs: the whole symbol while its halves stay
// alike, filters beside the tone while its quarters do, and parts of the
// symbol heard separately once even those differ. Eighths are heard apart
// only at 0.5 baud and slower: an eighth's filter reaches eight symbol rates
// either side, which at 1 baud, where the tones lie 1.5 symbol rates apart,
// takes in five tones either side.
Gathering chooseGathering(const DeepReceiver& rx) {
    const auto wanted = [&](double margin) {
        if (partsCoherence(rx, 0) >= kCoherent + margin) return Gathering::Whole;
        if (partsCoherence(rx, 1) >= kCoherent + margin) return Gathering::RateSides;
        if (partsCoherence(rx, 2) >= kEighthsCoherent + margin || rx.symbolLengthFactor < 2.0f) return Gathering::Quarters;
        return Gathering::Eighths;
    };
    const Gathering narrower = wanted(-kHysteresis), wider = wanted(kHysteresis);
    return rx.gathering >= narrower && rx.gathering <= wider ? rx.gathering : wanted(0.0);
}

DeepDecision decide(DeepReceiver& rx, const HeardSymbol& heard, bool measure);

// The end of the hold: the symbols heard so far decided again through a bank
// where the receiver now listens, on the symbol clock as it now stands, and
// with signal and noise measured over all of them first. nextDecision is the
// sub-block of the next symbol the receiver will decide as it goes on, so the
// symbols heard again line up with it.
void replayHeld(DeepReceiver& rx, std::int64_t nextDecision) {
    rx.holding = false;
    rx.replay.configure(rx.baseband, rx.symbolLength, rx.toneSpacing, rx.listeningHz);
    // The first symbol may have begun with the receiver: a window that holds
    // most of a symbol is heard too, the rest of it silence.
    std::int64_t first = nextDecision % kSubBlocksPerSymbol;
    while (first < kSubBlocksPerSymbol / 2) first += kSubBlocksPerSymbol;
    int count = 0;
    std::int64_t subBlock = 0, last = first - kSubBlocksPerSymbol;
    for (int i = 0; i < rx.heldFill; ++i) {
        if (!rx.replay.push(rx.held[static_cast<std::size_t>(i)])) continue;
        const std::int64_t now = subBlock++;
        if (now < first || (now - first) % kSubBlocksPerSymbol != 0 || now >= nextDecision) continue;
        if (count >= static_cast<int>(rx.replayed.size())) break;
        last = now;
        hear(rx.replay, rx.toneTurn, rx.replayed[static_cast<std::size_t>(count++)]);
    }
    // Where the clock has just moved on, the symbol it was to skip to reach
    // its new place lies partly ahead: it is decided as the receiver goes on.
    if (nextDecision - last > kSubBlocksPerSymbol * 3 / 2) rx.clock.decideNextAt(nextDecision - kSubBlocksPerSymbol);
    // Signal and noise over all of them, for every way of gathering.
    for (std::size_t g = 0; g < kGatherings; ++g) {
        double noise = 0.0, signal = 0.0;
        int heard = 0;
        for (int k = 0; k < count; ++k) {
            const ToneEnergies& e = rx.replayed[static_cast<std::size_t>(k)].energies[g];
            const double top = *std::max_element(e.begin(), e.end());
            if (!(top > 0.0)) continue;
            double sum = 0.0;
            for (double x : e) sum += x;
            noise += (sum - top) / (kToneCount - 1);
            signal += top;
            ++heard;
        }
        if (heard == 0) break;
        rx.noise[g] = noise / heard;
        rx.signal[g] = std::max(signal / heard - rx.noise[g], 0.0);
        rx.decisions = heard;
    }
    // How alike their parts are, so that they are heard as wide as the
    // channel asks from the first.
    for (int k = 0; k < count; ++k) {
        const HeardSymbol& h = rx.replayed[static_cast<std::size_t>(k)];
        if (*std::max_element(h.energies[0].begin(), h.energies[0].end()) > kPartsClear * rx.noise[0]) measureCoherence(rx, h);
    }
    for (int k = 0; k < count; ++k) keepCharacter(rx, decide(rx, rx.replayed[static_cast<std::size_t>(k)], false));
}

}  // namespace

int deepSymbolLength(float symbolLengthFactor) {
    const int length = static_cast<int>(std::lround(symbolLengthFactor * 8192.0f / kDeepDecimation));
    return std::clamp(length / kSubBlocksPerSymbol, 1, 64) * kSubBlocksPerSymbol;
}

double deepSnrIn2500Hz(double signalToNoise, int symbolLength) {
    const double symbolSeconds = symbolLength / kDeepRate;
    return 10 * std::log10(std::max(signalToNoise, 1e-6) / (2500.0 * symbolSeconds));
}

DeepDecision decideSymbol(DeepReceiver& rx, const HeardSymbol& heard) { return decide(rx, heard, true); }

namespace {

// A symbol decided; measure: its parts count towards the channel's coherence.
DeepDecision decide(DeepReceiver& rx, const HeardSymbol& heard, bool measure) {
    const ToneEnergies& whole = heard.energies[0];
    DeepDecision d;
    if (!(*std::max_element(whole.begin(), whole.end()) > 0.0)) {
        // Digital silence carries nothing, but the symbols heard before it
        // still wait for their decision: silent steps, which favour no tone,
        // bring those out, and nothing decided for a silent symbol is kept.
        if (++rx.silentSymbols > ToneViterbi::kDecisionDelay) return d;
        const std::optional<int> tone = rx.viterbi.step({});
        if (!tone || rx.decisions == 0) return d;
        return completeSymbol(rx, *tone);
    }
    rx.silentSymbols = 0;
    // Noise: the mean of the tones but the strongest. Signal: what the
    // strongest holds above it. The first symbols count fully.
    ++rx.decisions;
    const double noiseWeight = std::max(kNoiseAveraging, 1.0 / rx.decisions);
    const double signalWeight = std::max(kSignalAveraging, 1.0 / rx.decisions);
    std::array<double, kGatherings> top{};
    for (std::size_t g = 0; g < kGatherings; ++g) {
        const ToneEnergies& e = heard.energies[g];
        double sum = 0.0;
        for (double x : e) {
            sum += x;
            top[g] = std::max(top[g], x);
        }
        rx.noise[g] += ((sum - top[g]) / (kToneCount - 1) - rx.noise[g]) * noiseWeight;
        rx.signal[g] += (std::max(top[g] - rx.noise[g], 0.0) - rx.signal[g]) * signalWeight;
    }
    // For the squelch: a short memory of a few symbols, so that it closes soon after a signal ends.
    const double symbolRatio = rx.noise[0] > 0.0 ? std::max(top[0] - rx.noise[0], 0.0) / rx.noise[0] : 0.0;
    rx.symbolRatio += (symbolRatio - rx.symbolRatio) * std::max(kSquelchAveraging, 1.0 / rx.decisions);

    if (measure && top[0] > kPartsClear * rx.noise[0]) measureCoherence(rx, heard);
    rx.gathering = rx.spreadGathering ? chooseGathering(rx) : Gathering::Whole;

    const auto g = static_cast<std::size_t>(rx.gathering);
    const ToneEnergies& used = heard.energies[g];
    std::array<double, kToneCount> metric{};
    if (rx.noise[g] > 0.0) {
        const double gamma = rx.signal[g] / rx.noise[g];
        for (std::size_t k = 0; k < kToneCount; ++k)
            metric[k] = logBesselI0(2.0 * std::sqrt(gamma * used[k] / rx.noise[g]));
    }
    const std::optional<int> tone = rx.viterbi.step(metric);
    return tone ? completeSymbol(rx, *tone) : d;
}

}  // namespace

bool pushDeepSample(DeepReceiver& rx, const ModemConfig& config, float sample) {
    const int spacing = config.toneSpacing == 4 ? 4 : 3;
    if (config.symbolLengthFactor != rx.symbolLengthFactor || spacing != rx.toneSpacing) {
        rx.symbolLengthFactor = config.symbolLengthFactor;
        const int length = deepSymbolLength(config.symbolLengthFactor);
        if (length != rx.symbolLength || spacing != rx.toneSpacing) configure(rx, length, spacing);
    }
    if (config.characterPrior != rx.viterbi.usesPrior()) rx.viterbi.usePrior(config.characterPrior);
    rx.spreadGathering = config.spreadGathering;
    if (!std::isfinite(sample) || std::fabs(sample) > 1.0e6f) sample = 0.0f;

    if (const auto z = rx.baseband.push(sample)) {
        if (rx.holding && rx.heldFill < static_cast<int>(rx.held.size())) rx.held[static_cast<std::size_t>(rx.heldFill++)] = *z;
        const bool wasFound = rx.offset.found();
        if (rx.offset.push(*z, spacing)) followEstimate(rx, wasFound);
        const bool trying = !rx.offset.found() && rx.trialBanks > 1;
        const bool subBlock = rx.bank.push(*z);
        if (trying)
            for (int k = 1; k < rx.trialBanks; ++k) rx.trials[static_cast<std::size_t>(k - 1)].push(*z);
        if (subBlock) {
            ToneEnergies energies;
            bankAt(rx, rx.chosenTrial).energies(energies);
            if (rx.clock.push(singleToneFit(energies))) {
                if (trying) {
                    judgeTrials(rx);
                    bankAt(rx, rx.chosenTrial).energies(energies);
                    rx.offset.setHint(rx.listeningHz);
                }
                if (rx.holding) {
                    // Held until enough symbols have set the clock, or silence
                    // ends them, or the next symbol might not fit in what is kept.
                    const bool silent = !(*std::max_element(energies.begin(), energies.end()) > 0.0);
                    const bool full = rx.heldFill + 2 * rx.symbolLength > static_cast<int>(rx.held.size());
                    if (++rx.heldDecisions >= kHeldSymbols || silent || full) replayHeld(rx, rx.clock.nextDecision());
                } else {
                    HeardSymbol heard;
                    hear(bankAt(rx, rx.chosenTrial), rx.toneTurn, heard);
                    keepCharacter(rx, decideSymbol(rx, heard));
                }
            }
        }
    }
    if (++rx.blockFill < kBlockSize) return false;
    rx.blockFill = 0;
    // The squelch follows each symbol, as the standard receiver's follows each block.
    const double ratio = rx.symbolRatio;
    const double snrNow = rx.decisions > 0
                              ? kStandardScaleSlope * deepSnrIn2500Hz(ratio, rx.symbolLength) + kStandardScaleOffset
                              : -52.0;
    rx.snr = static_cast<float>((1 - kSnrSmoothing) * rx.snr + kSnrSmoothing * snrNow);
    rx.squelchLevel = static_cast<int>(std::clamp(372 - 2.7 * rx.snr, -1.0e6, 1.0e6));
    return true;
}

}  // namespace verevav
