#pragma once
// Serial port names: which ports there are, what the setup file stores for a
// port, and which device a stored name opens.
//
// A port is opened by its device path: /dev/ttyUSB0, or a name that stays the
// same across plugging, such as
// /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0.
// The setup file holds at most 79 characters, so a long by-id path is stored
// as its link name alone, and when even that is too long, as the device it
// points to now. Names from older setup files ("COM3", "\\.\COM3") name no
// device here: they open nothing and the dialog reports it as usual.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace verevav {

inline constexpr std::size_t kStoredPortNameCapacity = 79;

// The text the setup file stores for a device path: at most 79 characters,
// no line ends, and a name that portDevicePath opens as the same device.
std::string storedPortName(const std::string& devicePath, const std::filesystem::path& devRoot = "/dev");

// The device path to open for a stored name. A path is kept; a bare name is
// looked up in /dev, then among the by-id and by-path links; "" stays "" (no
// port).
std::string portDevicePath(const std::string& stored, const std::filesystem::path& devRoot = "/dev");

// The serial ports of the system, for the dialog's port list: the by-id links
// first, then the device nodes (ttyUSB, ttyACM, rfcomm, ttyAMA, ttyS) in
// numeric order. Nothing when the device folder cannot be read.
std::optional<std::vector<std::string>> listSerialPorts(const std::filesystem::path& devRoot = "/dev");

}  // namespace verevav
