/*
 * MemoryTextArea keeps the appended text with one colour per character, so colours()[i] belongs to
 * text()[i]. MemoryTransmitText holds the transmit window as a string. The transmitter drains it
 * from the front with takeFirst, and a test or tool adds to its end with type.
 */
#pragma once
// In-memory text areas for tests, the offline modem tool and the simulator.

#include <string>
#include <vector>

#include "station/text_area.h"

namespace verevav {

class MemoryTextArea final : public TextArea {
public:
    void append(std::string_view text, Rgb colour) override {
        text_.append(text);
        // One colour entry is added per byte, so both stay the same length. A multi-byte UTF-8
        // character gets several entries.
        colours_.insert(colours_.end(), text.size(), colour);
    }
    const std::string& text() const { return text_; }
    // Colour of each character, in order.
    const std::vector<Rgb>& colours() const { return colours_; }
    void clear() { text_.clear(); colours_.clear(); }

private:
    std::string text_;
    std::vector<Rgb> colours_;
};

class MemoryTransmitText final : public TransmitText {
public:
    explicit MemoryTransmitText(std::string text = {}) : text_(std::move(text)) {}
    std::size_t length() const override { return text_.size(); }
    std::string text() const override { return text_; }
    void replace(std::string_view text) override { text_.assign(text); }
    // Empty gives nullopt. Otherwise the first byte is removed and returned as unsigned, so bytes
    // above 0x7f keep their value.
    std::optional<unsigned char> takeFirst() override {
        if (text_.empty()) return std::nullopt;
        const auto c = static_cast<unsigned char>(text_.front());
        text_.erase(0, 1);
        return c;
    }
    void type(std::string_view more) { text_.append(more); }

private:
    std::string text_;
};

}  // namespace verevav
