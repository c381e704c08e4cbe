#include "modem/receiver.h"

namespace verevav {
namespace {

// Decoded text goes to the receive screen only outside Active mode (in Active
// mode the protocol shows messages there), to the monitor always but for a
// backspace, and to neither while the squelch is closed.
void showCharacter(const Receiver& rx, const ModemConfig& config, ReceiverPorts& ports, unsigned char c) {
    if (!squelchOpen(rx.decoder.squelchLevel, config)) return;
    const char text = static_cast<char>(c);
    const Rgb colour = textColour(ports.flags, kDecodedColour);
    if (!ports.flags.activeMode) ports.receiveScreen.append(std::string_view(&text, 1), colour);
    if (c != '\b') ports.monitorScreen.append(std::string_view(&text, 1), colour);
}

}  // namespace

void receiveSamples(Receiver& rx, const ModemConfig& config, ReceiverPorts ports,
                    std::span<const float> samples) {
    const AgcMode mode = config.agcMode;
    const double decay = agcDecay(mode);
    for (float sample : samples) {
        ++rx.samplesReceived;
        if (!pushReceivedSample(rx.frontEnd, mode, decay, sample)) continue;
        const BlockDecision decision = decodeBlock(rx.decoder, config, rx.notches, spectrum(rx.frontEnd));
        if (ports.listener) ports.listener->onBlockDecoded(rx);
        if (decision.character) {
            const unsigned char c = *decision.character;
            showCharacter(rx, config, ports, c);
            rx.rxHistory.append(static_cast<char>(c));
            if (ports.listener) ports.listener->onDecodedCharacter(rx, c);
        }
        if (ports.listener) ports.listener->betweenBlocks(rx);
    }
}

}  // namespace verevav
