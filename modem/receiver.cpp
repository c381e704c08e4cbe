#include "modem/receiver.h"

namespace verevav {

void receiveSamples(Receiver& rx, const ModemConfig& config, ReceiverListener& listener,
                    std::span<const float> samples) {
    const AgcMode mode = config.agcMode;
    const double decay = agcDecay(mode);
    for (float sample : samples) {
        ++rx.samplesReceived;
        if (!pushReceivedSample(rx.frontEnd, mode, decay, sample)) continue;
        const BlockDecision decision = decodeBlock(rx.decoder, config, rx.notches, spectrum(rx.frontEnd));
        listener.onBlockDecoded(rx);
        if (decision.character) {
            const unsigned char c = *decision.character;
            rx.rxHistory.append(static_cast<char>(c));
            listener.onDecodedCharacter(rx, c);
        }
        listener.betweenBlocks(rx);
    }
}

}  // namespace verevav
