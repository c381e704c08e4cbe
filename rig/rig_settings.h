#pragma once
// The serial port and rig settings kept in the setup file (lines 1 to 6), and
// the two CAT command lines of the file (lines 13 and 14) as they were read.

#include <string>

namespace verevav {

struct RigSettings {
    std::string portName;          // 79 in the file; after Apply the device path, which can be longer
    int baudRate = 0;
    std::string parity;            // 79; its first character is used
    int dataBits = 0;
    int stopBits = 0;
    int rigIndex = 0;              // position in kRigTable
    std::string catTransmit;       // 79, as read
    std::string catReceive;        // 79, as read
};

}  // namespace verevav
