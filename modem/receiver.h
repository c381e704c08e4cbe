#pragma once
// The whole receiver: audio samples in, decoded characters out to the
// RxHistory and to whoever listens. What the screens show of them, and what
// the protocol makes of them, is decided above the modem.

#include <cstdint>
#include <memory>
#include <span>

#include "modem/deep_receiver.h"
#include "modem/modem_config.h"
#include "modem/notch.h"
#include "modem/receiver_front_end.h"
#include "modem/rx_history.h"
#include "modem/squelch.h"
#include "modem/tone_decoder.h"

namespace verevav {

struct Receiver {
    ReceiverFrontEnd frontEnd;
    ToneDecoder decoder;
    RxHistory rxHistory;
    NotchBank notches = defaultNotches();
    std::int64_t samplesReceived = 0;  // for timestamps of decoded characters
    // Made when ModemConfig::receiver first asks for it. While it decodes, it
    // writes its tone, symbol and signal-to-noise estimate into the decoder's
    // fields that listeners read (acceptedBin, peakBin, previousSymbol, snr,
    // squelchLevel), so that they need not know which receiver runs.
    std::unique_ptr<DeepReceiver> deep;
    // A display shows the band (the decoder's smoothedMagnitude and
    // binMarker). The standard receiver fills them as it decodes; while the
    // deep one decodes, the front end runs beside it for them, but only when
    // they are shown: decoding without a display costs nothing more.
    bool bandShown = false;
};

// Where the receiver's level lies against the operator's squelch threshold.
inline Squelch squelchOf(const Receiver& rx, const ModemConfig& config) {
    return squelchAt(rx.decoder.squelchLevel, config.squelchThreshold);
}

// What the receiver tells its listener, once per block in this order. The
// receiver's state describes the block.
class ReceiverListener {
public:
    virtual ~ReceiverListener() = default;
    // After the peak search, before any character of the block.
    virtual void onBlockDecoded(const Receiver&) {}
    // Every decoded character, after it entered the RxHistory, squelch or not.
    virtual void onDecodedCharacter(const Receiver& rx, unsigned char c) = 0;
    // After the block, for the samples until the next one.
    virtual void betweenBlocks(const Receiver&) {}
};

// Runs the receiver that config.receiver names over one audio buffer of
// left-channel samples. Either receiver tells the listener the same things
// once per 1024-sample block.
void receiveSamples(Receiver& rx, const ModemConfig& config, ReceiverListener& listener,
                    std::span<const float> samples);

}  // namespace verevav
