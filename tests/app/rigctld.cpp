/*
 * Starts and stops a rigctld child process on a loopback port and asks it questions through
 * rigctl. start() first ends any earlier child, picks a port once, spawns rigctld from the path
 * and polls with TCP connects until it accepts. stop() kills and reaps the child but keeps the
 * port, so a later start() listens at the same address(). ask() shells out to rigctl against
 * address() and returns its output.
 */
#include "tests/app/rigctld.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/shell_command.h"

// Passed to posix_spawnp so rigctld inherits this process's environment.
extern char** environ;

namespace verevav::testing {
namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port nobody listens on now: the system's choice for a socket bound to 0.
int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

// A connect that succeeds means something accepts on the port; the socket is closed at once.
bool listening(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(port);
    const bool up = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return up;
}

}  // namespace

bool Rigctld::installed() { return runShell("command -v rigctld && command -v rigctl").exitCode == 0; }

bool Rigctld::start() {
    stop();
    // The port is chosen only the first time and survives stop(), so a restart listens where
    // clients already point.
    if (port_ == 0) port_ = freePort();
    const std::string port = std::to_string(port_);
    // Keyed by command (-P RIG), as a rig on CAT; the dummy rig has no PTT otherwise.
    const char* argv[] = {"rigctld", "-m", "1", "-P", "RIG", "-T", "127.0.0.1", "-t", port.c_str(), nullptr};
    pid_t pid = 0;
    // On a nonzero return nothing was spawned and pid_ keeps its old value of 0.
    if (::posix_spawnp(&pid, "rigctld", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
    pid_ = pid;
    // 100 tries at 50 ms each give about five seconds before the child is killed and start()
    // fails.
    for (int i = 0; i < 100; ++i) {
        if (listening(port_)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    stop();
    return false;
}

void Rigctld::stop() {
    // With nothing started, both stop() before start() and repeated stops do nothing.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
}

std::string Rigctld::ask(const std::string& command) const {
    // Only the output is used and the exit code is ignored; trailing "\n" and "\r" are stripped,
    // so "0\n" becomes "0".
    std::string out = runShell("rigctl -m 2 -r " + address() + " " + command).out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

}  // namespace verevav::testing
