#pragma once
// A serial port in memory: it records every byte written and every line
// change, and can be told which devices exist and what should fail.

#include <set>
#include <string>
#include <vector>

#include "rig/serial_port.h"

namespace verevav {

class MemorySerialPort final : public SerialPort {
public:
    SerialOpenResult open(const std::string& devicePath, const SerialLineSettings& line) override;
    bool write(std::string_view bytes) override;
    bool setDtr(bool raised) override { return setLine("dtr", raised, dtr); }
    bool setRts(bool raised) override { return setLine("rts", raised, rts); }
    void close() override;
    bool isOpen() const override { return open_; }

    // What the test sets up.
    std::set<std::string> devices{"/dev/ttyUSB0"};  // the devices that exist
    bool failOpen = false;   // the device exists but is in use
    bool failWrite = false;
    bool failDtr = false;
    bool failRts = false;

    // What the port saw.
    std::string devicePath;        // of the last open that succeeded
    SerialLineSettings line;       // of the last open that succeeded
    std::string written;           // every byte written, in order
    bool dtr = false;              // the lines as they stand now
    bool rts = false;
    // Every change in order: "open PATH 9600 N 8 1", "write N bytes", "dtr on",
    // "rts off", "close", and failed attempts as "... failed".
    std::vector<std::string> events;

private:
    bool setLine(const char* name, bool raised, bool& state);
    bool open_ = false;
};

}  // namespace verevav
