#pragma once
// The desktop program's radio keying: RigKeying over the real serial port,
// with the receive command kept ready (emergency_unkey.h) for as long as the
// radio is keyed, so that a program that dies still puts the radio back in
// receive.

#include "app/radio/emergency_unkey.h"
#include "app/radio/qt_serial_port.h"
#include "station/rig_keying.h"

namespace verevav {

class SafeKeying final : public RadioKeying {
public:
    SafeKeying(RigKeying& keying, QtSerialPort& port) : keying_(keying), port_(port) {}

    void keyRadio() override {
        keying_.keyRadio();
        const RigState& rig = keying_.keyedWith();
        if (port_.isOpen())
            armEmergencyUnkey(port_.handle(), commandBytes(rig, false), rig.keyingMode == KeyingMode::Ptt);
    }
    void unkeyRadio() override {
        disarmEmergencyUnkey();
        keying_.unkeyRadio();
    }
    void closePort() override {
        disarmEmergencyUnkey();
        keying_.closePort();
    }

private:
    RigKeying& keying_;
    QtSerialPort& port_;
};

}  // namespace verevav
