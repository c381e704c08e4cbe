#pragma once
// The radio's last command from a program that is dying. While the radio is
// keyed, the bytes that put it back in receive (the receive command, or DTR
// and RTS to be dropped; for a rig keyed through Hamlib, the line that keys
// it dropped, or rigctld's receive command on its socket) are kept ready
// with the descriptor, so that a fatal signal (SIGSEGV, SIGABRT, SIGBUS,
// SIGFPE, SIGILL) or an exit that skips the normal shutdown (a library
// calling exit()) can still send them, with async-signal-safe calls only.
// The signal then takes its course. A rig keyed by a command of its own
// through Hamlib cannot be unkeyed from a signal handler.
//
// The one process-wide record of the program, since a signal handler can
// reach nothing else. Armed and disarmed on the UI thread only.

#include <string_view>

namespace verevav {

// The radio has been keyed on the port with this descriptor: bytes to write
// and whether to drop DTR and RTS, should the program die before unkeying.
void armEmergencyUnkey(int fd, std::string_view bytes, bool dropLines);
// The same with the lines to drop as TIOCM bits (TIOCM_DTR, TIOCM_RTS; 0 for none).
void armEmergencyUnkeyLines(int fd, std::string_view bytes, int lines);
// The radio is in receive, or the port is about to close.
void disarmEmergencyUnkey();
// This descriptor is about to close: disarms what was armed on it, only.
void disarmEmergencyUnkey(int fd);

// An unkey that may wait a little (a rig's library, with a time limit of its
// own), for an exit that skips the shutdown: called once, before what is
// armed is sent. Never from a signal handler. Null to clear; UI thread only.
void setExitUnkey(void (*unkey)(void* context), void* context);

// Sends what is armed, once, and disarms. Async-signal-safe.
void emergencyUnkey() noexcept;

// The handlers for the fatal signals (on a stack of their own, so that a
// stack overflow still unkeys) and the exit hook. Once, at program start.
void installEmergencyUnkey();

}  // namespace verevav
