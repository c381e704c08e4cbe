// The station keys the radio through the rig logic over a serial port, and
// never leaves it keyed at the end of the program.

#include <gtest/gtest.h>

#include <filesystem>

#include "rig/memory_serial_port.h"
#include "rig/rig_commands.h"
#include "station/commands.h"
#include "station/memory_ports.h"
#include "station/rig_keying.h"
#include "station/station.h"
#include "tests/support/temp_folder.h"

namespace verevav {
namespace {

TEST(RigKeying, TransmitReceiveAndAnExitWhileTransmitting) {
    const TempFolder folder("verevav-rigkeying");
    struct Case { KeyingMode mode; std::vector<std::string> events; };
    const Case cases[] = {
        {KeyingMode::Ptt, {"dtr on", "rts on", "dtr off", "rts off", "dtr on", "rts on",  // TX, RX, TX
                           "dtr off", "rts off",                                           // unkeyed at exit
                           "dtr off", "rts off", "close"}},                                // the port closed
        {KeyingMode::CatFromFile, {"write 3 bytes", "write 3 bytes", "write 3 bytes", "write 3 bytes",
                                   "dtr off", "rts off", "close"}},
    };
    for (const Case& c : cases) {
        const std::int64_t now = 0;
        MemoryPorts memory(now, LocalTime{}, 1);
        MemorySerialPort port;
        ASSERT_TRUE(port.open("/dev/ttyUSB0", {}).opened);
        port.events.clear();
        RigKeying radio(port);
        radio.state.keyingMode = c.mode;
        RigSettings rig;
        rig.catTransmit = "TX;";
        rig.catReceive = "RX;";
        loadFileCommands(radio.state, rig);
        const StationPorts ports = memory.ports();
        Station station(folder.path(), {ports.receiveScreen, ports.monitorScreen, ports.transmitWindow, ports.ui, ports.timers,
                                 ports.clock, ports.random, ports.audio, radio, ports.events});
        startUp(station);
        station.flags.txInhibit = false;
        runCommand(station, kTxButton);
        runCommand(station, kRxButton);
        runCommand(station, kTxButton);
        shutDown(station);
        EXPECT_EQ(port.events, c.events);
        EXPECT_FALSE(port.dtr || port.rts);
        EXPECT_FALSE(port.isOpen());
        if (c.mode == KeyingMode::CatFromFile) {
            EXPECT_EQ(port.written, "TX;RX;TX;RX;");
        }
    }
}

// Keying that fails is told once for each port: failures after the first
// are not told again until the PTT/CAT dialog has opened a port.
TEST(RigKeying, AFailureIsToldOnceForEachPort) {
    MemorySerialPort port;
    ASSERT_TRUE(port.open("/dev/ttyUSB0", {}).opened);
    RigKeying radio(port);  // PTT
    radio.keyRadio();
    radio.unkeyRadio();
    EXPECT_FALSE(radio.takeFailure());

    port.failDtr = true;
    radio.keyRadio();
    radio.unkeyRadio();
    EXPECT_TRUE(radio.takeFailure());
    EXPECT_FALSE(radio.takeFailure());
    radio.keyRadio();
    EXPECT_FALSE(radio.takeFailure()) << "told once";

    radio.portChanged();
    EXPECT_FALSE(radio.takeFailure()) << "nothing failed on the new port yet";
    radio.keyRadio();
    EXPECT_TRUE(radio.takeFailure());
}

}  // namespace
}  // namespace verevav
