#pragma once
// The text areas through which the operator, the modem and the protocol meet.
// The desktop program implements them with widgets; tests and the simulator use
// the in-memory versions in memory_text_area.h.
// Text is Windows-1252 bytes throughout.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace verevav {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kDecodedColour{0, 120, 0};
inline constexpr Rgb kEchoColour{220, 0, 0};
inline constexpr Rgb kProtocolColour{0, 0, 255};
inline constexpr Rgb kTimestampColour{128, 128, 128};

// The two screens (receive and monitor): text is only ever added at the end.
class TextArea {
public:
    virtual ~TextArea() = default;
    // Caret to the end, the colour on the selection, the text in, scrolled to the caret.
    virtual void append(std::string_view text, Rgb colour) = 0;
    // "Select All": the whole text selected, for the operator to read or copy.
    virtual void selectAll() {}
};

// The transmit window, holding the text that waits to be sent.
class TransmitText {
public:
    virtual ~TransmitText() = default;
    virtual std::size_t length() const = 0;
    virtual std::string text() const = 0;
    // Replaces the whole text; the caret goes to the end.
    virtual void replace(std::string_view text) = 0;
    // Inserts at the caret (replacing any selection); the caret follows the text.
    virtual void insertAtCaret(std::string_view text) = 0;
    virtual void caretToEnd() = 0;
    // Takes the first character and removes it in one step with respect to the
    // operator's typing; leaves the caret at the end. Empty: no character.
    virtual std::optional<unsigned char> takeFirst() = 0;
};

// Inserts the text at the caret and puts the caret at the end.
inline void insertAtCaretThenEnd(TransmitText& window, std::string_view text) {
    window.insertAtCaret(text);
    window.caretToEnd();
}

}  // namespace verevav
