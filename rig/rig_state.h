#pragma once
// What radio control keeps while the program runs: the keying mode and the two
// CAT commands. Every start begins with PTT keying and no command; the
// PTT/CAT dialog at start offers the mode applied last time, which the
// program keeps in its own settings file (a station keyed through Hamlib
// starts with Hamlib).

#include <array>
#include <cstddef>
#include <string>

namespace verevav {

enum class KeyingMode {
    Ptt,          // "Use PTT": DTR and RTS raised together for transmit
    Cat,          // "Use CAT": the commands of the chosen rig
    CatFromFile,  // "Use CAT commands from file"
    // Through the Hamlib library, as chosen in the program's own Hamlib
    // dialog; the PTT/CAT dialog's port is then left alone by keying.
    Hamlib,
};

// How both commands are sent. None until a rig is selected or the file's
// commands are loaded; then CAT keying writes nothing.
enum class CommandForm { None, Binary, Text };

inline constexpr std::size_t kRigCommandBytes = 80;

struct RigCommand {
    // Sent whole in Binary form: the command's own bytes, then zero bytes.
    std::array<char, kRigCommandBytes> bytes{};
    std::string text;  // sent in Text form, with no line end
};

struct RigState {
    KeyingMode keyingMode = KeyingMode::Ptt;
    CommandForm commandForm = CommandForm::None;
    RigCommand transmitCommand;
    RigCommand receiveCommand;
};

}  // namespace verevav
