#pragma once
// The whole receiver: audio samples in, decoded characters out to the screens,
// the RxHistory and whoever listens (the selective-call protocol).

#include <cstdint>
#include <span>

#include "modem/modem_config.h"
#include "modem/notch.h"
#include "modem/receiver_front_end.h"
#include "modem/rx_history.h"
#include "modem/tone_decoder.h"
#include "station/shell_flags.h"
#include "station/text_area.h"

namespace verevav {

struct Receiver {
    ReceiverFrontEnd frontEnd;
    ToneDecoder decoder;
    RxHistory rxHistory;
    NotchBank notches = defaultNotches();
    std::int64_t samplesReceived = 0;  // for timestamps of decoded characters
};

// Told of every decoded character after it entered the RxHistory, whether or
// not the squelch is open. The receiver's state describes the block that
// decoded it.
class DecodedCharacterListener {
public:
    virtual ~DecodedCharacterListener() = default;
    virtual void onDecodedCharacter(const Receiver& rx, unsigned char c) = 0;
};

struct ReceiverPorts {
    TextArea& receiveScreen;
    TextArea& monitorScreen;
    const ShellFlags& flags;
    DecodedCharacterListener* listener = nullptr;
};

// Runs the receiver over one audio buffer of left-channel samples.
void receiveSamples(Receiver& rx, const ModemConfig& config, ReceiverPorts ports,
                    std::span<const float> samples);

}  // namespace verevav
