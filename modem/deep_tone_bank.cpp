/*
 * Runs one mixer per place, for tones -1 to 33 of the current spacing plus a spare place, and sums
 * each mixer's product with the baseband over sub-blocks of a 32nd of a symbol. configure() must
 * come first: it sets the sub-block length, clears every sum and phasor, and derives each place's
 * equalising weight and mixer step. push() feeds one sample to all places. Each completed
 * sub-block enters a ring of the latest 32, from which the symbol sums and a slow average of each
 * place's energy are rebuilt. The readers map tones to places through placeOf(), which picks
 * between the two places of each end tone by those averages.
 */
#include "modem/deep_tone_bank.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "modem/deep_baseband.h"

namespace verevav {
namespace {

// The end tones' places are compared over about this many symbols' energies.
constexpr double kHeldAveraging = 1.0 / (48.0 * kSubBlocksPerSymbol);
// How much more one place of an end tone must have held to be taken alone.
constexpr double kClearlyMore = 1.25;

}  // namespace

// Place k of the bank holds tone k - 1, so tone -1 is place 0; the result is in hertz.
double toneOffsetFromCentre(int tone, int toneSpacing) {
    return (kBaseBin + tone * toneSpacing - kDeepCentreBin) * kBinWidthHz;
}

void ToneBank::configure(const DeepBaseband& baseband, int symbolLength, int toneSpacing, double offsetHz) {
    // A symbolLength below 32 makes subLength_ zero, and push() then completes a sub-block on
    // every sample.
    subLength_ = symbolLength / kSubBlocksPerSymbol;
    toneSpacing_ = toneSpacing;
    offsetHz_ = offsetHz;
    fill_ = 0;
    newestSub_ = 0;
    accumulatorRe_.fill(0.0);
    accumulatorIm_.fill(0.0);
    for (auto& s : subRe_) s.fill(0.0);
    for (auto& s : subIm_) s.fill(0.0);
    symbolRe_.fill(0.0);
    symbolIm_.fill(0.0);
    heldAverage_.fill(0.0);
    phasorRe_.fill(1.0);
    phasorIm_.fill(0.0);
    for (int k = 0; k < kBankTones; ++k) {
        // The weight 1/g² divides out the low-pass power gain at the place's tone. The spare place
        // is not set here and keeps the weight 0 it was initialised with, so its energy is always
        // 0.
        const double g = baseband.gainAt(toneOffsetFromCentre(k - 1, toneSpacing));
        equalise_[static_cast<std::size_t>(k)] = 1.0 / (g * g);
    }
    setSteps();
}

void ToneBank::setOffset(double offsetHz) {
    offsetHz_ = offsetHz;
    setSteps();
}

void ToneBank::setSteps() {
    stepRe_.fill(1.0);
    stepIm_.fill(0.0);
    for (int k = 0; k < kBankTones; ++k) {
        const double hz = toneOffsetFromCentre(k - 1, toneSpacing_) + offsetHz_;
        // The negative angle turns the tone down to zero frequency, so summing the products
        // correlates against it. The spare place keeps the step of 1 from the fill, so its phasor
        // stays at 1.
        const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi * hz / kDeepRate);
        stepRe_[static_cast<std::size_t>(k)] = step.real();
        stepIm_[static_cast<std::size_t>(k)] = step.imag();
    }
}

void ToneBank::turn(int tones) {
    const auto shift = [&](Places& values, double fill) {
        // Reading from a copy lets moves in either direction work without overwriting values still
        // to be read. With tones = 1, place 0 takes place 1 and the last bank place gets the fill
        // value. Only kBankTones places move, and the steps are not moved.
        const Places old = values;
        for (int k = 0; k < kBankTones; ++k) {
            const int from = k + tones;
            values[static_cast<std::size_t>(k)] = from >= 0 && from < kBankTones ? old[static_cast<std::size_t>(from)] : fill;
        }
    };
    // Vacated phasors restart at 1 and vacated sums at zero, so a place brought in from outside
    // the bank starts with nothing integrated.
    shift(phasorRe_, 1.0);
    shift(phasorIm_, 0.0);
    shift(accumulatorRe_, 0.0);
    shift(accumulatorIm_, 0.0);
    for (auto& s : subRe_) shift(s, 0.0);
    for (auto& s : subIm_) shift(s, 0.0);
    shift(symbolRe_, 0.0);
    shift(symbolIm_, 0.0);
    shift(heldAverage_, 0.0);
}

bool ToneBank::push(std::complex<float> z) {
    const double xRe = z.real(), xIm = z.imag();
    for (std::size_t k = 0; k < kPlaces; ++k) {
        const double pRe = phasorRe_[k], pIm = phasorIm_[k];
        // Each sample is multiplied by the phasor before the phasor advances, so the n-th sample
        // of a sub-block is turned by step^n times the phasor it started with.
        accumulatorRe_[k] += xRe * pRe - xIm * pIm;
        accumulatorIm_[k] += xRe * pIm + xIm * pRe;
        phasorRe_[k] = pRe * stepRe_[k] - pIm * stepIm_[k];
        phasorIm_[k] = pRe * stepIm_[k] + pIm * stepRe_[k];
    }
    if (++fill_ < subLength_) return false;
    fill_ = 0;
    // newestSub_ advances before the store, so it always names the latest completed sub-block and
    // newestSub_ + 1 the oldest.
    newestSub_ = (newestSub_ + 1) % kSubBlocksPerSymbol;
    subRe_[static_cast<std::size_t>(newestSub_)] = accumulatorRe_;
    subIm_[static_cast<std::size_t>(newestSub_)] = accumulatorIm_;
    accumulatorRe_.fill(0.0);
    accumulatorIm_.fill(0.0);
    for (std::size_t k = 0; k < kPlaces; ++k) {  // keeps rounding from growing
        // The phasors stay near 1: no need for hypot's care against overflow.
        const double scale = 1.0 / std::sqrt(phasorRe_[k] * phasorRe_[k] + phasorIm_[k] * phasorIm_[k]);
        phasorRe_[k] *= scale;
        phasorIm_[k] *= scale;
    }
    // Summing all 32 sub-blocks afresh means no running total carries error over from earlier
    // sub-blocks.
    symbolRe_.fill(0.0);
    symbolIm_.fill(0.0);
    for (std::size_t sub = 0; sub < kSubBlocksPerSymbol; ++sub)
        for (std::size_t k = 0; k < kPlaces; ++k) {
            symbolRe_[k] += subRe_[sub][k];
            symbolIm_[k] += subIm_[sub][k];
        }
    // The average takes the energy of the whole symbol ending at every sub-block, so overlapping
    // symbols all count.
    for (std::size_t k = 0; k < kBankTones; ++k) heldAverage_[k] += (energy(k) - heldAverage_[k]) * kHeldAveraging;
    return true;
}

double ToneBank::energy(std::size_t place) const {
    return (symbolRe_[place] * symbolRe_[place] + symbolIm_[place] * symbolIm_[place]) * equalise_[place];
}

std::size_t ToneBank::placeOf(int tone) const {
    // The end tones from wherever the signal has been: tone 0 from 33, tone 32
    // from -1. Until one place has clearly held more than the other (a text
    // may go on for minutes without an end tone) from whichever is stronger now.
    const auto endTone = [&](std::size_t inside, std::size_t outside) {
        // Example: held 10 inside against 7 outside gives 10 > 8.75, so inside. With 10 against 9,
        // neither clears 1.25 times the other, and the current energies decide, with ties going to
        // inside.
        if (heldAverage_[inside] > kClearlyMore * heldAverage_[outside]) return inside;
        if (heldAverage_[outside] > kClearlyMore * heldAverage_[inside]) return outside;
        return energy(outside) > energy(inside) ? outside : inside;
    };
    // Tone 0 is at place 1 or at the last place, tone 33. Tone 32 is at place kBankTones - 2 or at
    // place 0, tone -1.
    if (tone == 0) return endTone(1, kBankTones - 1);
    if (tone == kToneCount - 1) return endTone(kBankTones - 2, 0);
    return static_cast<std::size_t>(tone + 1);
}

void ToneBank::energies(ToneEnergies& out) const {
    for (int t = 0; t < kToneCount; ++t) out[static_cast<std::size_t>(t)] = energy(placeOf(t));
}

std::complex<double> ToneBank::sub(int i, std::size_t place) const {
    // Example: with newestSub_ at 5, i = 0 reads slot 6, the oldest, and i = 31 reads slot 5.
    const auto s = static_cast<std::size_t>((newestSub_ + 1 + i) % kSubBlocksPerSymbol);
    return {subRe_[s][place], subIm_[s][place]};
}

void ToneBank::gatheredEnergies(std::array<ToneEnergies, kGatherings>& out) const {
    // Half the symbol rate turns the phase by half a turn over a symbol, the
    // symbol rate by a whole one; each sub-block is turned at its middle.
    struct Turns {
        std::array<double, kSubBlocksPerSymbol> halfRe{}, halfIm{}, rateRe{}, rateIm{};
    };
    // The angles depend only on kSubBlocksPerSymbol, so one table, built on the first call, serves
    // every bank.
    static const Turns turns = [] {
        Turns t;
        for (std::size_t i = 0; i < kSubBlocksPerSymbol; ++i) {
            // For i = 0 the half-rate angle is π·0.5/32, and for i = 31 it is π·31.5/32, just
            // short of a half turn.
            const double angle = std::numbers::pi * (static_cast<double>(i) + 0.5) / kSubBlocksPerSymbol;
            t.halfRe[i] = std::cos(angle);
            t.halfIm[i] = std::sin(angle);
            t.rateRe[i] = std::cos(2 * angle);
            t.rateIm[i] = std::sin(2 * angle);
        }
        return t;
    }();
    // With 32 sub-blocks an eighth is 4 of them, so i / 4 picks its eighth. Quarters pair eighths
    // 0 and 1, 2 and 3, and so on.
    constexpr int kEighth = kSubBlocksPerSymbol / 8;
    for (int t = 0; t < kToneCount; ++t) {
        const std::size_t place = placeOf(t);
        // Sums of z turned back and forth by half the rate and by the rate:
        // z e^-ja + z e^ja and z e^-ja - z e^ja give both sides at once.
        double halfCosRe = 0, halfCosIm = 0, halfSinRe = 0, halfSinIm = 0;
        double rateCosRe = 0, rateCosIm = 0, rateSinRe = 0, rateSinIm = 0;
        std::array<double, 8> eighthRe{}, eighthIm{};
        for (std::size_t i = 0; i < kSubBlocksPerSymbol; ++i) {
            const auto s = (static_cast<std::size_t>(newestSub_) + 1 + i) % kSubBlocksPerSymbol;
            const double re = subRe_[s][place], im = subIm_[s][place];
            halfCosRe += re * turns.halfRe[i], halfCosIm += im * turns.halfRe[i];
            halfSinRe += re * turns.halfIm[i], halfSinIm += im * turns.halfIm[i];
            rateCosRe += re * turns.rateRe[i], rateCosIm += im * turns.rateRe[i];
            rateSinRe += re * turns.rateIm[i], rateSinIm += im * turns.rateIm[i];
            eighthRe[i / kEighth] += re, eighthIm[i / kEighth] += im;
        }
        // z e^-ja summed is C - jS, z e^ja is C + jS (C, S the sums turned by cos and sin).
        const auto sides = [](double cRe, double cIm, double sRe, double sIm) {
            // Above is C − jS, the sum turned by e^-ja; below is C + jS. Together they give the
            // energies of the filters on each side of the centre.
            const double aboveRe = cRe + sIm, aboveIm = cIm - sRe;
            const double belowRe = cRe - sIm, belowIm = cIm + sRe;
            return aboveRe * aboveRe + aboveIm * aboveIm + belowRe * belowRe + belowIm * belowIm;
        };
        double centreRe = 0, centreIm = 0, eighths = 0, quarters = 0;
        for (std::size_t p = 0; p < 8; ++p) {
            centreRe += eighthRe[p], centreIm += eighthIm[p];
            eighths += eighthRe[p] * eighthRe[p] + eighthIm[p] * eighthIm[p];
            if (p % 2 == 1) {
                const double qRe = eighthRe[p - 1] + eighthRe[p], qIm = eighthIm[p - 1] + eighthIm[p];
                quarters += qRe * qRe + qIm * qIm;
            }
        }
        const double gain = equalise_[place];
        // The eighths add up to the whole symbol, so centre is the symbol sum and Whole matches
        // energies().
        const double centre = centreRe * centreRe + centreIm * centreIm;
        const double halfSides = sides(halfCosRe, halfCosIm, halfSinRe, halfSinIm);
        const auto at = static_cast<std::size_t>(t);
        out[static_cast<std::size_t>(Gathering::Whole)][at] = centre * gain;
        // Each wider gathering adds to the one before it: the half-rate sides on the centre, then
        // the rate sides as well.
        out[static_cast<std::size_t>(Gathering::HalfRateSides)][at] = (centre + halfSides) * gain;
        out[static_cast<std::size_t>(Gathering::RateSides)][at] =
            (centre + halfSides + sides(rateCosRe, rateCosIm, rateSinRe, rateSinIm)) * gain;
        out[static_cast<std::size_t>(Gathering::Quarters)][at] = quarters * gain;
        out[static_cast<std::size_t>(Gathering::Eighths)][at] = eighths * gain;
    }
}

void ToneBank::eighths(int tone, std::array<std::complex<double>, 8>& out) const {
    const std::size_t place = placeOf(tone);
    // The square root is there because these are amplitudes, so |out[p]|² summed over p equals the
    // Eighths gathering of this tone.
    const double gain = std::sqrt(equalise_[place]);
    constexpr int length = kSubBlocksPerSymbol / 8;
    for (int p = 0; p < 8; ++p) {
        std::complex<double> part;
        for (int i = p * length; i < (p + 1) * length; ++i) part += sub(i, place);
        out[static_cast<std::size_t>(p)] = part * gain;
    }
}

}  // namespace verevav
