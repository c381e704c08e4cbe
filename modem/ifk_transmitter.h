#pragma once
// The IFK transmitter: a continuous-phase sine whose tone steps up by each
// symbol of the characters taken from the front of the transmit text.
// Its state is never reset: it carries over from one transmission to the next.

#include <cstdint>
#include <optional>
#include <span>

#include "modem/modem_config.h"

namespace verevav {

struct IfkTransmitter {
    int sampleCounter = 0;          // advances twice per sample
    std::int16_t currentTone = 0;
    std::int16_t previousTone = 0;  // tone of the last generated sample
    unsigned char currentChar = 0;
    bool secondaryPending = false;  // currentChar's secondary symbol is still to be sent
    float phase = 0.0f;
    float phaseStep = 0.0f;
};

// Where the transmitter takes its characters: the front of the transmit text.
// Whoever provides them also learns this way what is being sent (the echo).
class CharacterSource {
public:
    virtual ~CharacterSource() = default;
    // The next character to send, removed from the text; none when it is empty.
    virtual std::optional<unsigned char> takeNext() = 0;
};

struct TransmitResult {
    // Frame of the first boundary in this call at which the text was used up
    // and RX was clicked, or -1. The click is repeated every symbol while the
    // text stays empty; the caller acts on it once that frame has been played.
    long firstRxClick = -1;
};

// Fills out with the next samples (one channel; the audio layer writes the
// same sample to left and right).
TransmitResult generateTransmitSamples(IfkTransmitter& tx, const ModemConfig& config,
                                       CharacterSource& text, std::span<float> out);

}  // namespace verevav
