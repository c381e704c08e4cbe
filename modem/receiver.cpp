/*
 * Feeds each audio sample to the receiver the config selects. Whenever a block completes, the
 * listener hears, in order: the block was decoded, then each character after it entered the
 * RxHistory, then between blocks. The deep path copies its decisions into the standard decoder's
 * fields, so listeners read one place whichever receiver runs.
 */
#include "modem/receiver.h"

namespace verevav {

namespace {

void receiveSamplesDeep(Receiver& rx, const ModemConfig& config, ReceiverListener& listener,
                        std::span<const float> samples) {
    // Made on first use and kept afterwards, so switching receivers back and forth keeps its
    // state.
    if (!rx.deep) rx.deep = std::make_unique<DeepReceiver>();
    DeepReceiver& deep = *rx.deep;
    const double decay = agcDecay(config.agcMode);
    for (float sample : samples) {
        ++rx.samplesReceived;
        // The band as the standard receiver would show it, for the display only.
        if (rx.bandShown && pushReceivedSample(rx.frontEnd, config.agcMode, decay, sample))
            showBlock(rx.decoder, config, rx.notches, spectrum(rx.frontEnd));
        if (!pushDeepSample(deep, config, sample)) continue;
        ToneDecoder& shown = rx.decoder;
        // Without a decided tone the shown bins keep their last value; with tone 3 and spacing 3
        // both become 3072 + 9 = 3081.
        if (deep.decidedTone >= 0) shown.acceptedBin = shown.peakBin = kBaseBin + deep.decidedTone * deep.toneSpacing;
        shown.lastAcceptedBin = shown.acceptedBin;
        shown.snr = deep.snr;
        shown.squelchLevel = deep.squelchLevel;
        shown.previousSymbol = deep.previousSymbol;
        listener.onBlockDecoded(rx);
        for (int i = 0; i < deep.pendingCount; ++i) {
            const unsigned char c = deep.pending[static_cast<std::size_t>(i)];
            rx.rxHistory.append(static_cast<char>(c));
            listener.onDecodedCharacter(rx, c);
        }
        // Cleared so that each character is appended and reported only once.
        deep.pendingCount = 0;
        listener.betweenBlocks(rx);
    }
}

}  // namespace

void receiveSamples(Receiver& rx, const ModemConfig& config, ReceiverListener& listener,
                    std::span<const float> samples) {
    if (config.receiver == ReceiverKind::Deep) {
        receiveSamplesDeep(rx, config, listener, samples);
        return;
    }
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
