// Port names: what the setup file stores for a device path, which device a
// stored name opens, and the list of ports. A folder in /tmp stands in for /dev.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "rig/port_name.h"
#include "station/setup_file.h"
#include "tests/support/temp_folder.h"

namespace verevav {
namespace {

namespace fs = std::filesystem;

// Real names: an FTDI cable, a Prolific cable (its name has a full stop), and
// the two ports of a CP2102N bridge, whose names are 98 characters long.
const std::string kShortLink = "usb-FTDI-if00";
const std::string kDottedLink = "usb-Prolific_Technology_Inc._USB-Serial_Controller_D-if00-port0";
const std::string kLongLink =
    "usb-Silicon_Labs_CP2102N_USB_to_UART_Bridge_Controller_a2b3c4d5e6f7ea11b1a2c3d4e5f6a7b8-if00-port0";
const std::string kLongLink2 =
    "usb-Silicon_Labs_CP2102N_USB_to_UART_Bridge_Controller_a2b3c4d5e6f7ea11b1a2c3d4e5f6a7b8-if01-port0";

class PortNames : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(byId);
        for (const char* node : {"ttyUSB0", "ttyUSB2", "ttyUSB10", "ttyACM3", "ttyS0", "tty", "ttyUSBx", "null"})
            std::ofstream(dev / node) << "";
        fs::create_symlink("../../ttyUSB0", byId / kShortLink);
        fs::create_symlink("../../ttyACM3", byId / kDottedLink);
        fs::create_symlink("../../ttyUSB2", byId / kLongLink);
    }
    std::string at(const fs::path& path) const { return (dev / path).string(); }

    // In /tmp whatever TMPDIR says: the stored names must fit the setup file.
    const TempFolder devFolder{"verevav-rig", "/tmp"};
    const fs::path dev = devFolder.path();
    const fs::path byId = dev / "serial" / "by-id";
};

TEST_F(PortNames, StoredNamesFitTheFileAndOpenTheSameDevice) {
    ASSERT_LT(dev.string().size(), 30u);
    struct Case { std::string devicePath, stored; };
    const Case cases[] = {
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},                  // kept whole: slashes and all
        {at("serial/by-id/" + kShortLink), at("serial/by-id/" + kShortLink)},
        {at("serial/by-id/" + kDottedLink), kDottedLink},  // too long whole: the link name, full stop kept
        {at("serial/by-id/" + kLongLink), at("ttyUSB2")},  // even the link name is too long: the device now
        {"\\\\.\\COM12", "COM12"},                          // a device path of another system: its bare name
        {"COM3", "COM3"},
        {std::string(79, 'P'), std::string(79, 'P')},
        {"/dev/tty\r\nUSB0", "/dev/ttyUSB0"},               // the file has one line for it
        {"\\\\.\\\\\\.\\\x1d", "\x1d"},                   // prefix after prefix: saved again, the same
        {"\\\n\\.\\COM4", "COM4"},                          // a prefix once the line ends are out
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::string stored = storedPortName(c.devicePath, dev);
        EXPECT_EQ(stored, c.stored) << c.devicePath;
        EXPECT_EQ(storedPortName(stored, dev), stored) << c.devicePath;  // a saved name saves as itself
        EXPECT_LE(stored.size(), 79u);
        std::error_code error;
        if (c.devicePath.starts_with(dev.string())) {
            EXPECT_TRUE(fs::equivalent(portDevicePath(stored, dev), c.devicePath, error)) << c.devicePath;
        }
    }
}

TEST_F(PortNames, DevicePathsOfStoredNames) {
    struct Case { std::string stored, devicePath; };
    const Case cases[] = {
        {"", ""},
        {"/dev/ttyACM0", "/dev/ttyACM0"},
        {"ttyUSB0", at("ttyUSB0")},
        {kShortLink, at("serial/by-id/" + kShortLink)},
        {kDottedLink, at("serial/by-id/" + kDottedLink)},
        {"pts/3", at("pts/3")},
        {"COM3", at("COM3")},           // no such device: opening it fails as usual
        {"\\\\.\\COM3", at("COM3")},
        {"0", at("0")},                 // the port name of a setup file that could not be read
    };
    for (const Case& c : cases) EXPECT_EQ(portDevicePath(c.stored, dev), c.devicePath) << c.stored;
}

// A long link saved while its device was unplugged keeps the start of its
// name, and finds the link again once the device is back, unless two links
// begin the same way.
TEST_F(PortNames, ALongLinkSavedWhileUnpluggedIsFoundAgain) {
    fs::remove(dev / "ttyUSB2");
    const std::string stored = storedPortName(at("serial/by-id/" + kLongLink), dev);
    EXPECT_EQ(stored, kLongLink.substr(0, 79));
    std::ofstream(dev / "ttyUSB2") << "";
    EXPECT_EQ(portDevicePath(stored, dev), at("serial/by-id/" + kLongLink));

    fs::create_symlink("../../ttyUSB10", byId / kLongLink2);
    EXPECT_EQ(portDevicePath(stored, dev), at(stored));
}

TEST_F(PortNames, ListOfPorts) {
    const auto ports = listSerialPorts(dev);
    ASSERT_TRUE(ports);
    const std::vector<std::string> expected{
        at("serial/by-id/" + kShortLink), at("serial/by-id/" + kDottedLink), at("serial/by-id/" + kLongLink),
        at("ttyUSB0"), at("ttyUSB2"), at("ttyUSB10"), at("ttyACM3"), at("ttyS0")};
    EXPECT_EQ(*ports, expected);
    fs::remove_all(dev / "serial");
    EXPECT_EQ(listSerialPorts(dev)->size(), 5u);  // no by-id folder while nothing is plugged in
    EXPECT_FALSE(listSerialPorts(dev / "missing"));
}

// The setup file keeps what the dialog applied in a form that opens again:
// full stops are kept, and a path too long for the line is stored shorter
// instead of pushing every later value down a line.
TEST(SetupFilePort, LinuxPortNamesSurviveSaving) {
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0",
         "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"},
        {"/dev/serial/by-id/" + kDottedLink, kDottedLink},
        // 79 characters: still whole
        {"/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0",
         "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0"},
        {"\\\\.\\COM12", "COM12"},
    };
    for (const auto& [held, saved] : cases) {
        SetupValues v = parseSetupText(defaultSetupText());
        v.rig.portName = held;
        const SetupValues back = parseSetupText(setupText(v));
        EXPECT_EQ(back.rig.portName, saved);
        EXPECT_EQ(back.rig.baudRate, 9600);  // and every later line stays in its place
    }
}

}  // namespace
}  // namespace verevav
