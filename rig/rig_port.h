#pragma once
// The rig port: opening and closing it, and keying the radio over it. Keying
// never blocks: it writes a few bytes or sets two lines, and a port that is
// not open, or fails, changes nothing; a failure is only returned.

#include <string>

#include "rig/rig_settings.h"
#include "rig/rig_state.h"
#include "rig/serial_port.h"

namespace verevav {

// Closes a port that is open, then opens the device with the line settings
// of the rig settings. Fails before
// the device is touched when no device is given, the parity letter is not
// E, N or O (either case) or the stop bits are not 1 or 2.
SerialOpenResult openRigPort(SerialPort& port, const std::string& devicePath, const RigSettings& settings);

// Drops DTR and RTS, then closes the port (when it is open). At program end
// the station first unkeys a radio that is transmitting, then calls this.
void closeRigPort(SerialPort& port);

// Transmit: in PTT mode DTR then RTS raised; in the CAT modes the transmit
// command written (the whole 80 bytes in Binary form, the text in Text form).
// False when the port refused a write or a line change; true when everything
// went, and when there is no port to key or the rig is keyed through Hamlib
// (nothing is tried then).
bool keyRadio(const RigState& rig, SerialPort& port);
// Receive: the same with the receive command, or DTR then RTS dropped.
bool unkeyRadio(const RigState& rig, SerialPort& port);

// The bytes a CAT keying writes for transmit or receive; none in PTT or
// Hamlib mode, or with no command form.
std::string commandBytes(const RigState& rig, bool transmit);

}  // namespace verevav
