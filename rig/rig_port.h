#pragma once
// The rig port: opening and closing it, and keying the radio over it. Keying
// never blocks and never reports anything: it writes a few bytes or sets two
// lines, and a port that is not open, or fails, changes nothing.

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
void keyRadio(const RigState& rig, SerialPort& port);
// Receive: the same with the receive command, or DTR then RTS dropped.
void unkeyRadio(const RigState& rig, SerialPort& port);

}  // namespace verevav
