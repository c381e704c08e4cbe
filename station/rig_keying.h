#pragma once
// The program's radio keying: the rig's keying mode and CAT commands over
// the serial port that the PTT/CAT dialog opened. The desktop program gives
// it a real port; everything else about keying lives in rig/.

#include "rig/rig_port.h"
#include "rig/rig_state.h"
#include "rig/serial_port.h"
#include "state/station_ports.h"

namespace verevav {

class RigKeying final : public RadioKeying {
public:
    explicit RigKeying(SerialPort& port) : port_(port) {}

    // The radio is unkeyed the way it was keyed, even if the keying mode or
    // the commands changed in between (the PTT/CAT dialog can change them
    // while the station transmits).
    void keyRadio() override {
        keyedWith_ = state;
        keyed_ = true;
        note(verevav::keyRadio(state, port_));
    }
    void unkeyRadio() override {
        note(verevav::unkeyRadio(keyed_ ? keyedWith_ : state, port_));
        keyed_ = false;
    }
    void closePort() override { closeRigPort(port_); }
    bool keyed() const { return keyed_; }
    // The state the radio was keyed with: what unkeying will send.
    const RigState& keyedWith() const { return keyedWith_; }

    // Keying that failed (the port refused a write or a line change) is told
    // once for each port: true the first time this is asked after a failure.
    bool takeFailure() {
        const bool tell = failed_ && !told_;
        told_ = told_ || tell;
        failed_ = false;
        return tell;
    }
    // The PTT/CAT dialog opened a port: its failures are told anew.
    void portChanged() { failed_ = told_ = false; }

    SerialPort& port() { return port_; }
    RigState state;  // keying mode and commands, as the PTT/CAT dialog and LoadFileCommands set them

private:
    SerialPort& port_;
    void note(bool worked) { failed_ = failed_ || !worked; }

    RigState keyedWith_;
    bool keyed_ = false;
    bool failed_ = false;
    bool told_ = false;
};

}  // namespace verevav
