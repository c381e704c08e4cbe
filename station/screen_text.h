#pragma once
// What the two screens show of the modem's characters.

#include "modem/squelch.h"
#include "state/shell_flags.h"
#include "state/station_ports.h"
#include "state/text_area.h"

namespace verevav {

// A decoded character goes to the receive screen only outside Active mode (in
// Active mode the protocol shows messages there), to the monitor always but
// for a backspace, and to neither while the squelch is closed.
void showDecodedCharacter(TextArea& receiveScreen, TextArea& monitorScreen, const ShellFlags& flags, Squelch squelch,
                          unsigned char c);

// Every character the transmitter starts is echoed on the receive screen,
// but for carriage return and backspace.
void echoSentCharacter(TextArea& receiveScreen, const ShellFlags& flags, unsigned char c);

// Timer 0's tick: at every tenth minute, second 0, with the stamp switched on,
// both screens get a new line and "[Local time HH:MM]" on a line of its own.
void showTimestamp(TextArea& receiveScreen, TextArea& monitorScreen, const ShellFlags& flags, const LocalTime& now);

}  // namespace verevav
