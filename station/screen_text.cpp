/*
 * Routes the modem's decoded and sent characters and the periodic time stamp to the receive and
 * monitor screens, each kind in its own colour from textColour.
 */
#include "station/screen_text.h"

#include <cstdio>

namespace verevav {

void showDecodedCharacter(TextArea& receiveScreen, TextArea& monitorScreen, const ShellFlags& flags, Squelch squelch,
                          unsigned char c) {
    if (squelchClosed(squelch)) return;
    const char text = static_cast<char>(c);
    const Rgb colour = textColour(flags, kDecodedColour);
    if (!flags.activeMode) receiveScreen.append(std::string_view(&text, 1), colour);
    // A backspace still reaches the receive screen outside Active mode; only the monitor leaves it
    // out.
    if (c != '\b') monitorScreen.append(std::string_view(&text, 1), colour);
}

void echoSentCharacter(TextArea& receiveScreen, const ShellFlags& flags, unsigned char c) {
    if (c == '\r' || c == '\b') return;
    const char text = static_cast<char>(c);
    receiveScreen.append(std::string_view(&text, 1), textColour(flags, kEchoColour));
}

void showTimestamp(TextArea& receiveScreen, TextArea& monitorScreen, const ShellFlags& flags, const LocalTime& now) {
    // Only a tick at second 0 of a tenth minute stamps: 10:20:00 does, 10:20:01 and 10:25:00 do
    // not.
    if (!flags.timestampOn || now.minute % 10 != 0 || now.second != 0) return;
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "[Local time %02d:%02d]\n", now.hour, now.minute);
    const Rgb colour = textColour(flags, kTimestampColour);
    receiveScreen.append("\n", colour);
    monitorScreen.append("\n", colour);
    receiveScreen.append(stamp, colour);
    monitorScreen.append(stamp, colour);
}

}  // namespace verevav
