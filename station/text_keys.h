#pragma once
// The keys of the text windows: what the transmit window does with a typed
// character, and the help key that copies the heard list's selection into it.

#include <optional>

namespace verevav {

struct ShellFlags;
struct Station;

enum class TransmitKey {
    Insert,    // the edit control takes the key as usual
    Discard,   // a picture is being sent: no typing meanwhile
    Transmit,  // Enter: TX (309); the character is not inserted
    Receive,   // Escape: RX (308); the character is not inserted
};

// typed is the character a key produces (control characters of key
// combinations included), or nothing for keys that type none (arrows,
// Delete), which always pass.
TransmitKey transmitKey(std::optional<unsigned char> typed, const ShellFlags& flags);

// The command a key gives, or 0.
inline int commandOf(TransmitKey key) {
    return key == TransmitKey::Transmit ? 309 : key == TransmitKey::Receive ? 308 : 0;
}

// F1: in Active mode and while no picture is being sent, the heard list's
// selected item (selected: its index, -1 for none) goes to the transmit
// window's caret, the window takes the focus and the caret goes to the end.
void helpKey(Station& station, int selected);

}  // namespace verevav
