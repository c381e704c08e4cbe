// The rig's serial port on a real device: a pseudo-terminal pair from socat.
// What keying sends must arrive at the far end byte for byte; a port that
// goes away must be reported once and leave keying harmless.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/radio/qt_serial_port.h"
#include "pty_pair.h"
#include "rig/rig_commands.h"
#include "station/rig_keying.h"

namespace verevav {
namespace {

using namespace std::string_literals;
using testing::processEventsUntil;
using testing::PtyPair;
using testing::settle;

// Every report of a lost port, with its reason.
struct LostReports {
    explicit LostReports(QtSerialPort& port) {
        QObject::connect(&port, &QtSerialPort::portLost, [this](const QString& reason) { reasons.push_back(reason); });
    }
    std::vector<QString> reasons;
};

const SerialLineSettings k9600N81{9600, 'N', 8, 1};

std::string zeroPadded(std::string bytes) {
    bytes.resize(kRigCommandBytes, '\0');
    return bytes;
}

class SerialPty : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pty.started()) GTEST_SKIP() << "socat is needed for a pseudo-terminal pair";
    }
    PtyPair pty;
    QtSerialPort port;
};

struct KeyingCase {
    const char* name;
    KeyingMode mode;
    int rig;                  // kRigTable entry chosen in the dialog
    std::string transmit;     // at the far end on keyRadio
    std::string receive;      // on unkeyRadio
};

TEST_F(SerialPty, CatCommandsArriveExactly) {
    const KeyingCase cases[] = {
        {"ICOM 7200: CI-V frame and 72 zero bytes", KeyingMode::Cat, 6,
         zeroPadded("\xFE\xFE\x76\xE0\x1C\x00\x01\xFD"s), zeroPadded("\xFE\xFE\x76\xE0\x1C\x00\x00\xFD"s)},
        {"Kenwood (older models): text, no line end", KeyingMode::Cat, 12, "TX;", "RX;"},
        {"file commands of a new setup file", KeyingMode::CatFromFile, 12,
         zeroPadded("\xFE\xFE\x76\xE0\x1C\x00\x01\xFD"s), zeroPadded("\xFE\xFE\x76\xE0\x1C\x00\x00\xFD"s)},
    };
    RigSettings settings{"", 9600, "N", 8, 1, 0, "FEFE76E01C0001FD", "FEFE76E01C0000FD"};
    ASSERT_TRUE(openRigPort(port, pty.programEnd(), settings).opened);
    RigKeying keying(port);
    for (const KeyingCase& c : cases) {
        SCOPED_TRACE(c.name);
        keying.state = RigState{};
        keying.state.keyingMode = c.mode;
        selectRig(keying.state, kRigTable[static_cast<std::size_t>(c.rig)]);
        loadFileCommands(keying.state, settings);
        keying.keyRadio();
        EXPECT_EQ(pty.read(c.transmit.size()), c.transmit);
        keying.unkeyRadio();
        EXPECT_EQ(pty.read(c.receive.size()), c.receive);
    }
    EXPECT_EQ(pty.drain(), "");  // nothing more than the commands
}

// A pty has no modem lines: PTT fails quietly, and the port stays open and
// usable (a failed line change is not a lost port).
TEST_F(SerialPty, ModemLinesRefusedByAPtyLeaveThePortWorking) {
    LostReports lost(port);
    ASSERT_TRUE(port.open(pty.programEnd(), k9600N81).opened);
    EXPECT_FALSE(port.setDtr(true));
    EXPECT_FALSE(port.setRts(true));
    RigKeying keying(port);
    keying.keyRadio();  // PTT mode
    keying.unkeyRadio();
    EXPECT_TRUE(port.isOpen());
    EXPECT_TRUE(port.write("TX;"));
    EXPECT_EQ(pty.read(3), "TX;");
    settle();
    EXPECT_TRUE(lost.reasons.empty());
}

// Closing right after a write still delivers every byte.
TEST_F(SerialPty, CloseDeliversWhatWasWritten) {
    ASSERT_TRUE(port.open(pty.programEnd(), k9600N81).opened);
    const std::string bytes = zeroPadded("\xFE\xFE\x76\xE0\x1C\x00\x01\xFD"s);
    EXPECT_TRUE(port.write(bytes));
    port.close();
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(pty.read(bytes.size()), bytes);
}

TEST_F(SerialPty, OpenFailures) {
    struct Case {
        const char* name;
        std::string path;
        SerialLineSettings line;
        std::string error;  // "" for the system's own text
    };
    const std::string device = pty.programEnd();
    const Case cases[] = {
        {"parity letter", device, {9600, 'X', 8, 1}, "Parity must be E, N or O"},
        {"stop bits", device, {9600, 'N', 8, 3}, "Stop bits must be 1 or 2"},
        {"data bits", device, {9600, 'N', 9, 1}, "Data bits must be 5 to 8"},
        {"baud rate", device, {0, 'N', 8, 1}, "The baud rate must be above 0"},
        {"a bare name", "ttyA", k9600N81, "Not a device path: ttyA"},
        {"no such device", device + "-gone", k9600N81, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SerialOpenResult result = port.open(c.path, c.line);
        EXPECT_FALSE(result.opened);
        EXPECT_FALSE(port.isOpen());
        if (c.error.empty()) EXPECT_FALSE(result.error.empty());
        else EXPECT_EQ(result.error, c.error);
    }
    // None of them left the device held: it opens, with each parity and stop bits.
    for (const SerialLineSettings& line : {SerialLineSettings{4800, 'e', 7, 2}, SerialLineSettings{19200, 'O', 8, 1}})
        EXPECT_TRUE(port.open(device, line).opened);
}

// A port is this program's alone: a second opening of the same device, by
// the same name or by the device the link points to, fails until the first
// is closed.
TEST_F(SerialPty, APortIsOpenedOnlyOnce) {
    const std::string device = std::filesystem::canonical(pty.programEnd()).string();
    ASSERT_NE(device, pty.programEnd());
    for (const std::string& other : {pty.programEnd(), device}) {
        SCOPED_TRACE(other);
        ASSERT_TRUE(port.open(pty.programEnd(), k9600N81).opened);
        QtSerialPort second;
        const SerialOpenResult busy = second.open(other, k9600N81);
        EXPECT_FALSE(busy.opened);
        EXPECT_FALSE(busy.error.empty());
        port.close();
        EXPECT_TRUE(second.open(other, k9600N81).opened);
    }
}

// The far end goes away while the port is open (as a USB adapter pulled out),
// found by the port itself while idle or by a write while transmitting: one
// report, the port closed, and keying afterwards neither writes nor crashes,
// in either mode, until the port is opened again.
TEST_F(SerialPty, ALostPortIsReportedOnceAndKeyingDoesNothing) {
    for (const bool transmitting : {false, true}) {
        SCOPED_TRACE(transmitting ? "lost while transmitting" : "lost while idle");
        PtyPair gone;
        ASSERT_TRUE(gone.started());
        QtSerialPort lostPort;
        LostReports lost(lostPort);
        ASSERT_TRUE(lostPort.open(gone.programEnd(), k9600N81).opened);
        RigKeying keying(lostPort);
        keying.state.keyingMode = KeyingMode::Cat;
        selectRig(keying.state, kRigTable[12]);
        keying.keyRadio();
        EXPECT_EQ(gone.read(3), "TX;");

        gone.stop();
        if (transmitting) keying.unkeyRadio();  // this write fails as well
        ASSERT_TRUE(processEventsUntil([&] { return !lost.reasons.empty(); }));
        EXPECT_FALSE(lostPort.isOpen());
        EXPECT_FALSE(lost.reasons.front().isEmpty());

        keying.keyRadio();
        keying.unkeyRadio();
        keying.state.keyingMode = KeyingMode::Ptt;
        keying.keyRadio();
        keying.unkeyRadio();
        EXPECT_FALSE(lostPort.write("TX;"));
        keying.closePort();
        settle();
        EXPECT_EQ(lost.reasons.size(), 1u);

        // Applying again: another device opens and keys as before.
        ASSERT_TRUE(lostPort.open(pty.programEnd(), k9600N81).opened);
        keying.state.keyingMode = KeyingMode::Cat;
        keying.keyRadio();
        EXPECT_EQ(pty.read(3), "TX;");
        lostPort.close();
        settle();
        EXPECT_EQ(lost.reasons.size(), 1u);
    }
}

}  // namespace
}  // namespace verevav
