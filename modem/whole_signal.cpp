#include "modem/whole_signal.h"

#include <memory>

#include "modem/ifk_transmitter.h"
#include "modem/receiver.h"
#include "station/memory_text_area.h"

namespace verevav {
namespace {

class Collector final : public ReceiverListener {
public:
    std::string text;
    void onDecodedCharacter(const Receiver&, unsigned char c) override { text += static_cast<char>(c); }
};

}  // namespace

void renderTransmission(std::string_view text, const ModemConfig& config,
                        const std::function<void(std::span<const float>)>& sink) {
    IfkTransmitter tx;
    ShellFlags flags;
    MemoryTransmitText transmitWindow{std::string(text)};
    NullTextArea receiveScreen;
    std::vector<float> chunk(8192);
    for (;;) {
        const TransmitResult result = generateTransmitSamples(tx, config, {transmitWindow, receiveScreen, flags}, chunk);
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

std::string decodeSignal(std::span<const float> samples, const ModemConfig& config) {
    auto rx = std::make_unique<Receiver>();
    ShellFlags flags;
    NullTextArea screen;
    Collector collector;
    receiveSamples(*rx, config, {screen, screen, flags, &collector}, samples);
    const std::vector<float> silence(kListeningTail, 0.0f);
    receiveSamples(*rx, config, {screen, screen, flags, &collector}, silence);
    return collector.text;
}

}  // namespace verevav
