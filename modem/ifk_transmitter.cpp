#include "modem/ifk_transmitter.h"

#include <cmath>

#include "modem/modem_constants.h"
#include "modem/varicode.h"

namespace verevav {
namespace {

// The oscillator's idea of a full turn. Stations on the air use this value,
// not 2*pi, so our tones must too.
constexpr double kTurn = 6.28318;

// A character boundary: take the next character, or ask for RX when there is none.
// Returns true when the text was used up.
bool startNextCharacter(IfkTransmitter& tx, CharacterSource& text) {
    const auto next = text.takeNext();
    if (!next) return true;
    tx.currentChar = *next;
    const VaricodeEntry entry = encode(tx.currentChar);
    tx.currentTone = static_cast<std::int16_t>(nextTone(tx.previousTone, entry.primary));
    tx.secondaryPending = entry.hasSecondary();
    return false;
}

}  // namespace

TransmitResult generateTransmitSamples(IfkTransmitter& tx, const ModemConfig& config,
                                       CharacterSource& text, std::span<float> out) {
    TransmitResult result;
    for (std::size_t frame = 0; frame < out.size(); ++frame) {
        // Read per sample, so a change of speed or spacing applies at once.
        const float threshold = config.symbolLengthFactor * 16384.0f;

        if (static_cast<float>(tx.sampleCounter++) >= threshold) {
            tx.sampleCounter = 0;
            if (startNextCharacter(tx, text) && result.firstRxClick < 0)
                result.firstRxClick = static_cast<long>(frame);
        }

        tx.phaseStep = static_cast<float>(
            (tx.currentTone * config.toneSpacing * kBinWidthHz + kBaseFrequencyHz) * kTurn / 8000.0);
        out[frame] = static_cast<float>(std::sin(static_cast<double>(tx.phase)));
        tx.phase = tx.phase + tx.phaseStep;
        if (tx.phase >= kTurn) tx.phase = static_cast<float>(tx.phase - kTurn);
        tx.previousTone = tx.currentTone;

        if (static_cast<float>(tx.sampleCounter++) >= threshold && tx.secondaryPending) {
            tx.sampleCounter = 0;
            tx.secondaryPending = false;
            const int secondary = encode(tx.currentChar).secondary;
            tx.currentTone = tx.previousTone = static_cast<std::int16_t>(nextTone(tx.currentTone, secondary));
        }
    }
    return result;
}

}  // namespace verevav
