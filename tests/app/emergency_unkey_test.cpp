// A program that dies while the radio is keyed sends the receive command
// first: from the handler of a fatal signal, or at an exit that skips the
// normal shutdown. Each death happens in a child process (a death test); the
// radio is a pseudo-terminal whose other end this process reads.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "app/radio/emergency_unkey.h"

namespace verevav {
namespace {

class Radio {
public:
    Radio() {
        termios raw{};
        cfmakeraw(&raw);
        ok_ = ::openpty(&far_, &port_, nullptr, &raw, nullptr) == 0;
    }
    ~Radio() {
        if (ok_) {
            ::close(far_);
            ::close(port_);
        }
    }
    bool ok() const { return ok_; }
    int port() const { return port_; }
    // What reached the radio within a short while.
    std::string heard() const {
        std::string got;
        pollfd fd{far_, POLLIN, 0};
        while (::poll(&fd, 1, 500) > 0) {
            char buffer[128];
            const ssize_t n = ::read(far_, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

private:
    int far_ = -1, port_ = -1;
    bool ok_ = false;
};

void keyedThenDies(int port, int signal) {
    installEmergencyUnkey();
    armEmergencyUnkey(port, "RX;", true);
    if (signal) std::raise(signal);
    std::exit(3);
}

TEST(EmergencyUnkey, AFatalSignalOrAnExitSendsTheReceiveCommandFirst) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child keeps this process's pseudo-terminal
    Radio radio;
    ASSERT_TRUE(radio.ok());
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
        SCOPED_TRACE(strsignal(signal));
        EXPECT_EXIT(keyedThenDies(radio.port(), signal), ::testing::KilledBySignal(signal), "");
        EXPECT_EQ(radio.heard(), "RX;");
    }
    EXPECT_EXIT(keyedThenDies(radio.port(), 0), ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(radio.heard(), "RX;");
}

TEST(EmergencyUnkey, NothingIsSentOnceTheRadioIsUnkeyed) {
    GTEST_FLAG_SET(death_test_style, "fast");
    Radio radio;
    ASSERT_TRUE(radio.ok());
    EXPECT_EXIT(
        {
            installEmergencyUnkey();
            armEmergencyUnkey(radio.port(), "RX;", false);
            disarmEmergencyUnkey();  // unkeyed the ordinary way
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EQ(radio.heard(), "");
    // Sent once, however often asked.
    armEmergencyUnkey(radio.port(), "RX;", false);
    emergencyUnkey();
    emergencyUnkey();
    EXPECT_EQ(radio.heard(), "RX;");
}

// A rig's library may be called at an exit that skips the shutdown, before
// the bytes armed go out, and once only; never from a fatal signal's handler.
int heardFd = -1;
void sayWaited(void*) { (void)!::write(heardFd, "waited;", 7); }

void keyedWithAWaitingUnkeyThenDies(int port, int signal) {
    installEmergencyUnkey();
    heardFd = port;
    setExitUnkey(sayWaited, nullptr);
    armEmergencyUnkey(port, "RX;", false);
    if (signal) std::raise(signal);
    std::exit(3);
}

TEST(EmergencyUnkey, AnExitUnkeysThroughTheLibraryFirstAndASignalNever) {
    GTEST_FLAG_SET(death_test_style, "fast");
    Radio radio;
    ASSERT_TRUE(radio.ok());
    EXPECT_EXIT(keyedWithAWaitingUnkeyThenDies(radio.port(), 0), ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(radio.heard(), "waited;RX;");
    EXPECT_EXIT(keyedWithAWaitingUnkeyThenDies(radio.port(), SIGSEGV), ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EQ(radio.heard(), "RX;");
}

// Closing one descriptor disarms only what was armed on it.
TEST(EmergencyUnkey, ClosingAnotherDescriptorLeavesItArmed) {
    Radio radio;
    ASSERT_TRUE(radio.ok());
    armEmergencyUnkey(radio.port(), "RX;", false);
    disarmEmergencyUnkey(radio.port() + 100);
    emergencyUnkey();
    EXPECT_EQ(radio.heard(), "RX;");
    armEmergencyUnkey(radio.port(), "RX;", false);
    disarmEmergencyUnkey(radio.port());
    emergencyUnkey();
    EXPECT_EQ(radio.heard(), "");
}

}  // namespace
}  // namespace verevav
