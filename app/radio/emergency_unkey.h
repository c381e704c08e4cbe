#pragma once
// The radio's last command from a program that is dying. While the radio is
// keyed, the bytes that put it back in receive (the receive command, or DTR
// and RTS to be dropped) are kept ready with the port's descriptor, so that a
// fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) or an exit that
// skips the normal shutdown (a library calling exit()) can still send them,
// with async-signal-safe calls only. The signal then takes its course.
//
// The one process-wide record of the program, since a signal handler can
// reach nothing else. Armed and disarmed on the UI thread only.

#include <string_view>

namespace verevav {

// The radio has been keyed on the port with this descriptor: bytes to write
// and whether to drop DTR and RTS, should the program die before unkeying.
void armEmergencyUnkey(int fd, std::string_view bytes, bool dropLines);
// The radio is in receive, or the port is about to close.
void disarmEmergencyUnkey();

// Sends what is armed, once, and disarms. Async-signal-safe.
void emergencyUnkey() noexcept;

// The handlers for the fatal signals (on a stack of their own, so that a
// stack overflow still unkeys) and the exit hook. Once, at program start.
void installEmergencyUnkey();

}  // namespace verevav
