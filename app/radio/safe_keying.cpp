/*
 * Wraps RigKeying so that keying the radio also arms an emergency unkey, and unkeying or closing
 * disarms it before the radio is released. For a serial keying mode, the serial port's handle is
 * armed with the bytes that unkey this rig. For Hamlib, the rig is keyed through hamlib_ and the
 * descriptor in line_ is armed; this object owns that descriptor and closes it.
 */
#include "app/radio/safe_keying.h"

#include <unistd.h>

namespace verevav {

SafeKeying::~SafeKeying() {
    disarmEmergencyUnkey();
    if (line_.fd >= 0) ::close(line_.fd);
}

bool SafeKeying::keyedWithHamlib() const {
    return keying_.keyed() && keying_.keyedWith().keyingMode == KeyingMode::Hamlib;
}

void SafeKeying::keyRadio() {
    keying_.keyRadio();
    const RigState& rig = keying_.keyedWith();
    if (rig.keyingMode == KeyingMode::Hamlib) {
        hamlib_.key(true);
        armHamlib();
    } else if (port_.isOpen()) {
        // Armed with the bytes commandBytes gives for unkeying this rig (false), and flagged when
        // the keying mode is Ptt.
        armEmergencyUnkey(port_.handle(), commandBytes(rig, false), rig.keyingMode == KeyingMode::Ptt);
    }
}

void SafeKeying::unkeyRadio() {
    // Read before keying_ unkeys, since keyedWithHamlib is true only while keying_ is still keyed.
    const bool hamlib = keyedWithHamlib();
    disarmEmergencyUnkey();
    keying_.unkeyRadio();
    if (hamlib) hamlib_.key(false);
}

void SafeKeying::closePort() {
    disarmEmergencyUnkey();
    keying_.closePort();
    hamlib_.close();
}

void SafeKeying::takeHamlibLine(EmergencyLine line) {
    // Disarmed before its descriptor closes, which a new file may then reuse.
    if (keyedWithHamlib()) disarmEmergencyUnkey();
    // The old descriptor is closed only after it has been disarmed.
    if (line_.fd >= 0) ::close(line_.fd);
    line_ = std::move(line);
    if (keyedWithHamlib()) armHamlib();
}

void SafeKeying::unkeyWithoutHamlib() {
    if (line_.fd < 0) return;
    armHamlib();
    emergencyUnkey();
}

void SafeKeying::closeSerialPort() {
    if (port_.isOpen()) disarmEmergencyUnkey(port_.handle());
    closeRigPort(port_);
}

void SafeKeying::armHamlib() {
    if (line_.fd >= 0) armEmergencyUnkeyLines(line_.fd, line_.bytes, line_.lines);
}

}  // namespace verevav
