#pragma once
// The desktop program's radio keying: RigKeying over the real serial port,
// or the rig through Hamlib when that is the keying mode, with the way back
// to receive kept ready (emergency_unkey.h) for as long as the radio is
// keyed, so that a program that dies still puts the radio back in receive.

#include "app/radio/emergency_unkey.h"
#include "app/radio/hamlib_rig.h"
#include "app/radio/qt_serial_port.h"
#include "station/rig_keying.h"

namespace verevav {

class SafeKeying final : public RadioKeying {
public:
    SafeKeying(RigKeying& keying, QtSerialPort& port, HamlibRig& hamlib)
        : keying_(keying), port_(port), hamlib_(hamlib) {}
    ~SafeKeying() override;
    SafeKeying(const SafeKeying&) = delete;
    SafeKeying& operator=(const SafeKeying&) = delete;

    // Hamlib is keyed and unkeyed once for each transmission: a receive or
    // pause that ends no transmission of its own asks nothing of the rig.
    void keyRadio() override;
    void unkeyRadio() override;
    // At program end: the serial port closed, and the Hamlib rig unkeyed and closed.
    void closePort() override;

    // A new emergency line from the Hamlib worker (its descriptor is now
    // ours): the old one goes, and the new one is armed while keyed.
    void takeHamlibLine(EmergencyLine line);
    // The rig is keyed, and through Hamlib.
    bool keyedWithHamlib() const;
    // For a rig the library cannot reach in time: unkeys it by its
    // emergency line (its PTT line dropped, rigctld's receive command), if
    // it has one.
    void unkeyWithoutHamlib();
    // Keying goes through Hamlib now: the PTT/CAT dialog's port is closed,
    // its lines dropped, so that Hamlib may open the same device.
    void closeSerialPort();

private:
    void armHamlib();

    RigKeying& keying_;
    QtSerialPort& port_;
    HamlibRig& hamlib_;
    EmergencyLine line_;
};

}  // namespace verevav
