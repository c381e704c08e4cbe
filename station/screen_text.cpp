#include "station/screen_text.h"

namespace verevav {

void showDecodedCharacter(TextArea& receiveScreen, TextArea& monitorScreen, const ShellFlags& flags, Squelch squelch,
                          unsigned char c) {
    if (squelchClosed(squelch)) return;
    const char text = static_cast<char>(c);
    const Rgb colour = textColour(flags, kDecodedColour);
    if (!flags.activeMode) receiveScreen.append(std::string_view(&text, 1), colour);
    if (c != '\b') monitorScreen.append(std::string_view(&text, 1), colour);
}

void echoSentCharacter(TextArea& receiveScreen, const ShellFlags& flags, unsigned char c) {
    if (c == '\r' || c == '\b') return;
    const char text = static_cast<char>(c);
    receiveScreen.append(std::string_view(&text, 1), textColour(flags, kEchoColour));
}

}  // namespace verevav
