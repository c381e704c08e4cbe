/*
 * Stands in for a serial port with no hardware: each call appends one event string. Successful
 * calls change the open state, the recorded path and line settings, the written bytes or the DTR
 * and RTS states. Which calls fail is set by the devices set and the fail flags.
 */
#include "rig/memory_serial_port.h"

namespace verevav {

// Reopening logs "close" first; an unknown path fails before failOpen is checked, and a failed
// open leaves the port closed with devicePath and line from the last success.
SerialOpenResult MemorySerialPort::open(const std::string& path, const SerialLineSettings& settings) {
    if (open_) close();
    const std::string what = "open " + path + " " + std::to_string(settings.baudRate) + " " + settings.parity + " " +
                             std::to_string(settings.dataBits) + " " + std::to_string(settings.stopBits);
    if (devices.count(path) == 0) {
        events.push_back(what + " failed");
        return {false, "No such file or directory"};
    }
    if (failOpen) {
        events.push_back(what + " failed");
        return {false, "Device or resource busy"};
    }
    events.push_back(what);
    open_ = true;
    devicePath = path;
    line = settings;
    return {true, ""};
}

bool MemorySerialPort::write(std::string_view bytes) {
    const std::string what = "write " + std::to_string(bytes.size()) + " bytes";
    if (!open_ || failWrite) {
        events.push_back(what + " failed");
        return false;
    }
    events.push_back(what);
    written.append(bytes);
    return true;
}

void MemorySerialPort::close() {
    if (!open_) return;
    events.push_back("close");
    open_ = false;
}

bool MemorySerialPort::setLine(const char* name, bool raised, bool& state) {
    const std::string what = std::string(name) + (raised ? " on" : " off");
    // The flag is chosen by the address of state, so only the dtr member selects failDtr; a failed
    // change leaves the line as it was.
    const bool fail = (&state == &dtr) ? failDtr : failRts;
    if (!open_ || fail) {
        events.push_back(what + " failed");
        return false;
    }
    events.push_back(what);
    state = raised;
    return true;
}

}  // namespace verevav
