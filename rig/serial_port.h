#pragma once
// The serial port through which the radio is keyed. The desktop program wraps
// a real port; memory_serial_port.h has the in-memory one for tests, the
// simulator and the fuzzers.

#include <string>
#include <string_view>

namespace verevav {

// How the line is set when the port opens. Flow control of every kind is off
// (no CTS, DSR, DTR or RTS handshake, no XON/XOFF), so the program alone moves
// DTR and RTS.
struct SerialLineSettings {
    int baudRate = 9600;
    char parity = 'N';  // 'E', 'N' or 'O'
    int dataBits = 8;
    int stopBits = 1;   // 1 or 2
};

struct SerialOpenResult {
    bool opened = false;
    std::string error;  // why not, in the system's words, when not opened
};

class SerialPort {
public:
    virtual ~SerialPort() = default;
    // Opens an existing device for reading and writing, for this program
    // alone. A port that is already open is closed first.
    virtual SerialOpenResult open(const std::string& devicePath, const SerialLineSettings& line) = 0;
    // Hands the bytes to the driver and returns at once; never waits for the
    // line. False when they could not be written.
    virtual bool write(std::string_view bytes) = 0;
    // Raise (true) or drop (false) a modem-control line; false on failure.
    virtual bool setDtr(bool raised) = 0;
    virtual bool setRts(bool raised) = 0;
    // Closes the port; bytes already written still go out.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

}  // namespace verevav
