/*
 * Runs the on-air transmitter and receiver over whole signals in memory. renderTransmission pulls
 * characters from a TextToSend through generateTransmitSamples, 8192 samples at a time.
 * decodeSignal feeds the samples and then a silence tail into one fresh Receiver, and Collector
 * gathers what it reports.
 */
#include "modem/whole_signal.h"

#include <algorithm>
#include <memory>

#include "modem/ifk_transmitter.h"
#include "modem/deep_viterbi.h"
#include "modem/receiver.h"

namespace verevav {
namespace {

// The text to send, taken from its front.
class TextToSend final : public CharacterSource {
public:
    // Holds a view only, so the text must outlive the source.
    explicit TextToSend(std::string_view text) : rest_(text) {}
    std::optional<unsigned char> takeNext() override {
        if (rest_.empty()) return std::nullopt;
        const auto c = static_cast<unsigned char>(rest_.front());
        rest_.remove_prefix(1);
        return c;
    }

private:
    std::string_view rest_;
};

class Collector final : public ReceiverListener {
public:
    std::string text;
    void onDecodedCharacter(const Receiver&, unsigned char c) override { text += static_cast<char>(c); }
};

}  // namespace

void renderTransmission(std::string_view text, const ModemConfig& config,
                        const std::function<void(std::span<const float>)>& sink) {
    IfkTransmitter tx;
    TextToSend source(text);
    std::vector<float> chunk(8192);
    for (;;) {
        const TransmitResult result = generateTransmitSamples(tx, config, source, chunk);
        // A non-negative firstRxClick marks the sample in this chunk where the text ran out. Only
        // the samples before it are handed on, and a value of 0 hands an empty piece.
        if (result.firstRxClick >= 0) {
            sink(std::span<const float>(chunk).first(static_cast<std::size_t>(result.firstRxClick)));
            return;
        }
        sink(chunk);
    }
}

std::vector<float> renderTransmission(std::string_view text, const ModemConfig& config) {
    std::vector<float> samples;
    renderTransmission(text, config, [&](std::span<const float> piece) { samples.insert(samples.end(), piece.begin(), piece.end()); });
    return samples;
}

std::size_t listeningTail(const ModemConfig& config) {
    if (config.receiver != ReceiverKind::Deep) return kListeningTail;
    // The symbols still to be decided, one more for the tones in flight, and half a symbol of margin.
    const double symbols = ToneViterbi::kDecisionDelay + 1.5;
    const auto deep = static_cast<std::size_t>(symbols * config.symbolLengthFactor * 8192.0f);
    return std::max(kListeningTail, deep);
}

std::string decodeSignal(std::span<const float> samples, const ModemConfig& config) {
    auto rx = std::make_unique<Receiver>();
    Collector collector;
    receiveSamples(*rx, config, collector, samples);
    // The same receiver hears the silence, so the tones still in flight at the end of the samples
    // can complete.
    const std::vector<float> silence(listeningTail(config), 0.0f);
    receiveSamples(*rx, config, collector, silence);
    return collector.text;
}

}  // namespace verevav
