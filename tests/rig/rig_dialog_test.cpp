// The PTT/CAT dialog: which port and rig it shows, and what Apply does to
// the port and the records when the port opens, fails, or fails in part.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "rig/memory_serial_port.h"
#include "rig/rig_commands.h"
#include "rig/rig_dialog.h"
#include "rig/rig_port.h"

namespace verevav {
namespace {

RigSettings usbSettings() { return {"/dev/ttyUSB0", 9600, "N", 8, 1, 6, "FEFE76E01C0001FD", "FEFE76E01C0000FD"}; }

TEST(RigDialogOpening, SelectsTheHeldPortAndTheRig) {
    const std::vector<std::string> usb{"/dev/ttyS0", "/dev/ttyUSB10", "/dev/ttyUSB1"};
    struct Case { const char* held; std::vector<std::string> ports; int selected; };
    const Case cases[] = {
        {"/dev/ttyUSB1", usb, 2},              // the same path, not the first that begins with it
        {"ttyUSB1", usb, 2},                   // a bare name from the setup file
        {"/dev/ttyusb", usb, 1},               // else a prefix, case ignored, from the second entry on
        {"/dev/ttyS", {"/dev/ttyS0", "/dev/ttyUSB0"}, 0},  // ...and the first entry last
        {"/dev/ttyUSB", {"/dev/ttyUSB0", "/dev/ttyUSB1"}, 1},
        {"COM3", usb, -1},                     // a name from another system matches nothing
        {"", usb, -1},
        {"/dev/ttyUSB1", {}, -1},
    };
    for (const Case& c : cases) {
        RigSettings settings = usbSettings();
        settings.portName = c.held;
        EXPECT_EQ(openRigDialog(settings, c.ports).port, c.selected) << c.held;
    }

    struct RigCase { int index; int selected; };
    for (const RigCase& c : {RigCase{0, 0}, RigCase{16, 16}, RigCase{17, -1}, RigCase{-1, -1}}) {
        RigSettings settings = usbSettings();
        settings.rigIndex = c.index;
        const RigDialog dialog = openRigDialog(settings, usb);
        EXPECT_EQ(dialog.rig, c.selected) << c.index;
        EXPECT_TRUE(dialog.messages.empty());
    }
}

TEST(RigDialogOpening, NoPortListGivesTheMessageAndAnEmptyList) {
    const RigDialog dialog = openRigDialog(usbSettings(), std::nullopt);
    EXPECT_TRUE(dialog.ports.empty());
    EXPECT_EQ(dialog.port, -1);
    ASSERT_EQ(dialog.messages.size(), 1u);
    EXPECT_EQ(dialog.messages[0].text, "No comports");
    EXPECT_EQ(dialog.messages[0].caption, "Comport error");
}

TEST(RigDialogApply, OpensTheChosenPortWithItsLinesDown) {
    RigSettings settings{"COM0", 4800, "e", 7, 2, 0, "", ""};
    RigState rig;  // PTT: the rig's commands are selected all the same
    MemorySerialPort port;
    port.devices.insert("/dev/ttyACM0");
    RigDialog dialog = openRigDialog(settings, std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyACM0"});
    EXPECT_EQ(dialog.port, -1);
    dialog.port = 0;
    ASSERT_TRUE(applyRigDialog(dialog, settings, rig, port));
    EXPECT_TRUE(dialog.messages.empty());
    EXPECT_EQ(port.events, (std::vector<std::string>{"open /dev/ttyUSB0 4800 E 7 2", "dtr off", "rts off"}));
    EXPECT_EQ(settings.portName, "/dev/ttyUSB0");
    EXPECT_EQ(rig.commandForm, CommandForm::Binary);

    // From the menu: another port and rig; the open port is closed first, its lines dropped.
    keyRadio(rig, port);
    dialog = openRigDialog(settings, dialog.ports);
    EXPECT_EQ(dialog.port, 0);
    dialog.port = 1;
    dialog.rig = 12;
    port.events.clear();
    ASSERT_TRUE(applyRigDialog(dialog, settings, rig, port));
    EXPECT_EQ(port.events, (std::vector<std::string>{"dtr off", "rts off", "close", "open /dev/ttyACM0 4800 E 7 2",
                                                     "dtr off", "rts off"}));
    EXPECT_EQ(settings.portName, "/dev/ttyACM0");
    EXPECT_EQ(settings.rigIndex, 12);
    EXPECT_EQ(rig.commandForm, CommandForm::Text);
    EXPECT_EQ(rig.transmitCommand.text, "TX;");
    EXPECT_EQ(rig.keyingMode, KeyingMode::Ptt);
}

// Every way the port fails to open: the one message, no port open any more
// (the one open before is closed), the dialog stays open, and the rig and its
// commands are as they were. Invalid settings never touch the device.
TEST(RigDialogApply, OpenFailures) {
    struct Case {
        const char* name;
        std::vector<std::string> ports;
        int port;
        const char* parity;
        int stopBits;
        bool busy;
        bool deviceTouched;
    };
    const Case cases[] = {
        {"no such device", {"/dev/ttyUSB3"}, 0, "N", 1, false, true},
        {"a name from another system", {"COM3"}, 0, "N", 1, false, true},
        {"a device path from another system", {"\\\\.\\COM3"}, 0, "N", 1, false, true},
        {"device in use", {"/dev/ttyUSB0"}, 0, "N", 1, true, true},
        {"no port selected", {"/dev/ttyUSB0"}, -1, "N", 1, false, false},
        {"empty port list", {}, 0, "N", 1, false, false},
        {"parity letter", {"/dev/ttyUSB0"}, 0, "M", 1, false, false},
        {"no parity line", {"/dev/ttyUSB0"}, 0, "", 1, false, false},
        {"stop bits 0", {"/dev/ttyUSB0"}, 0, "o", 0, false, false},
        {"stop bits 3", {"/dev/ttyUSB0"}, 0, "E", 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigSettings settings = usbSettings();
        RigState rig;
        rig.keyingMode = KeyingMode::Cat;  // chosen in an earlier dialog
        MemorySerialPort port;
        RigDialog dialog = openRigDialog(settings, std::vector<std::string>{"/dev/ttyUSB0"});
        ASSERT_TRUE(applyRigDialog(dialog, settings, rig, port));
        const RigState before = rig;

        settings.parity = c.parity;
        settings.stopBits = c.stopBits;
        dialog = openRigDialog(settings, c.ports);
        dialog.port = c.port;
        dialog.rig = 15;
        port.failOpen = c.busy;
        port.events.clear();
        EXPECT_FALSE(applyRigDialog(dialog, settings, rig, port));
        ASSERT_EQ(dialog.messages.size(), 1u);
        EXPECT_EQ(dialog.messages[0].text, "Comport already open or no comport available");
        EXPECT_EQ(dialog.messages[0].caption, "Comport Error");
        EXPECT_FALSE(port.isOpen());
        ASSERT_GE(port.events.size(), 3u);
        EXPECT_EQ(port.events[2], "close");
        EXPECT_EQ(port.events.size(), c.deviceTouched ? 4u : 3u);
        EXPECT_EQ(settings.rigIndex, 6);
        EXPECT_EQ(rig.transmitCommand.bytes, before.transmitCommand.bytes);
        EXPECT_EQ(rig.commandForm, before.commandForm);

        port.events.clear();
        keyRadio(rig, port);  // with no port, keying does nothing
        EXPECT_TRUE(port.events.empty());
    }
}

TEST(RigDialogApply, LinesThatCannotBeDroppedAreReportedAndApplyGoesOn) {
    RigSettings settings = usbSettings();
    RigState rig;
    MemorySerialPort port;
    port.failDtr = port.failRts = true;
    RigDialog dialog = openRigDialog(settings, std::vector<std::string>{"/dev/ttyUSB0"});
    dialog.rig = 13;
    EXPECT_TRUE(applyRigDialog(dialog, settings, rig, port));
    ASSERT_EQ(dialog.messages.size(), 2u);
    EXPECT_EQ(dialog.messages[0].text, "Error Clearing DTR");
    EXPECT_EQ(dialog.messages[1].text, "Error Clearing CTS");
    EXPECT_EQ(dialog.messages[0].caption, "Comport Error");
    EXPECT_EQ(dialog.messages[1].caption, "Comport Error");
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(settings.rigIndex, 13);
    EXPECT_EQ(rig.transmitCommand.text, "TX1;");
}

// The mode offered at start (the one applied last time) is shown checked and
// comes into use only by Apply; a mode button replaces it; an Apply that
// fails, or Cancel, leaves the mode in use as it was.
TEST(RigDialogOffer, TheOfferedModeComesIntoUseOnlyByApply) {
    struct Case {
        const char* name;
        std::optional<KeyingMode> chosen;  // a mode button clicked
        bool portOpens;
        bool applied;
        KeyingMode inUse;
    };
    const Case cases[] = {
        {"Apply", std::nullopt, true, true, KeyingMode::CatFromFile},
        {"another mode, then Apply", KeyingMode::Cat, true, true, KeyingMode::Cat},
        {"Apply with a port that does not open", std::nullopt, false, true, KeyingMode::Ptt},
        {"Cancel", std::nullopt, true, false, KeyingMode::Ptt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RigSettings settings = usbSettings();
        RigState rig;
        MemorySerialPort port;
        port.failOpen = !c.portOpens;
        RigDialog dialog = openRigDialog(settings, std::vector<std::string>{"/dev/ttyUSB0"}, KeyingMode::CatFromFile);
        EXPECT_EQ(shownKeyingMode(dialog, rig), KeyingMode::CatFromFile);
        EXPECT_EQ(rig.keyingMode, KeyingMode::Ptt);
        if (c.chosen) chooseKeyingMode(dialog, rig, *c.chosen);
        if (c.applied) {
            EXPECT_EQ(applyRigDialog(dialog, settings, rig, port), c.portOpens);
        }
        EXPECT_EQ(rig.keyingMode, c.inUse);
        // A dialog still open shows the offer still.
        if (!c.portOpens) {
            EXPECT_EQ(shownKeyingMode(dialog, rig), KeyingMode::CatFromFile);
        }
    }
}

}  // namespace
}  // namespace verevav
