#pragma once
// In-memory text areas for tests, the offline modem tool and the simulator.

#include <functional>
#include <string>
#include <vector>

#include "state/text_area.h"

namespace verevav {

class MemoryTextArea final : public TextArea {
public:
    void append(std::string_view text, Rgb colour) override {
        text_.append(text);
        colours_.insert(colours_.end(), text.size(), colour);
        allSelected_ = false;  // the caret went to the end
        if (onAppend) onAppend(text);
    }
    void selectAll() override { allSelected_ = true; }
    const std::string& text() const { return text_; }
    bool allSelected() const { return allSelected_; }
    // Colour of each character, in order.
    const std::vector<Rgb>& colours() const { return colours_; }
    void clear() { text_.clear(); colours_.clear(); }
    std::function<void(std::string_view)> onAppend;

private:
    std::string text_;
    std::vector<Rgb> colours_;
    bool allSelected_ = false;
};

// A screen nobody looks at: the offline tool and the benchmarks.
class NullTextArea final : public TextArea {
public:
    void append(std::string_view, Rgb) override {}
};

class MemoryTransmitText final : public TransmitText {
public:
    explicit MemoryTransmitText(std::string text = {}) : text_(std::move(text)), caret_(text_.size()) {}
    std::size_t length() const override { return text_.size(); }
    std::string text() const override { return text_; }
    void replace(std::string_view text) override {
        text_.assign(text);
        caret_ = text_.size();
        changed();
    }
    void insertAtCaret(std::string_view text) override {
        text_.insert(caret_, text);
        caret_ += text.size();
        changed();
    }
    void caretToEnd() override { caret_ = text_.size(); }
    std::optional<unsigned char> takeFirst() override {
        if (text_.empty()) return std::nullopt;
        const auto c = static_cast<unsigned char>(text_.front());
        text_.erase(0, 1);
        caret_ = text_.size();
        if (onTake) onTake(static_cast<char>(c));
        return c;
    }
    std::size_t caret() const { return caret_; }
    // The operator types at the caret.
    void type(std::string_view more) { insertAtCaret(more); }

    std::function<void(const std::string&)> onChange;  // any change but the transmitter's
    std::function<void(char)> onTake;                  // the transmitter took a character

private:
    void changed() {
        if (onChange) onChange(text_);
    }
    std::string text_;
    std::size_t caret_;
};

}  // namespace verevav
