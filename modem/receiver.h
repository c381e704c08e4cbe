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

// What the receiver tells the protocol, once per block in this order. The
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

struct ReceiverPorts {
    TextArea& receiveScreen;
    TextArea& monitorScreen;
    const ShellFlags& flags;
    ReceiverListener* listener = nullptr;
};

// Runs the receiver over one audio buffer of left-channel samples.
void receiveSamples(Receiver& rx, const ModemConfig& config, ReceiverPorts ports,
                    std::span<const float> samples);

}  // namespace verevav
